// InputField: validation, editing at the caret, focus and the label.
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Turns UTF-8 into code points so that the limit, the caret and the selection count characters,
// not bytes. The lead byte gives the number of following bytes, and -1 marks a byte that cannot
// start a character. For "é" (C3 A9) extra is 1, the mask keeps 3 from C3, and (3 << 6) | 0x29
// gives 0xE9.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      // A stray or cut-off byte reads as a replacement character.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask narrows with the length: 0x1F, 0x0F and 0x07 for one, two and three following
    // bytes.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Only the lead byte is given up. The byte that broke the sequence is read again as a possible
    // start, so a good character after a broken one survives.
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// The way back from Decode, with the byte count chosen by the size of the code point. U+20AC takes
// three bytes: E2, 82, AC.
std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Letters beyond ASCII count as letters for names.
bool IsLetter(char32_t c) {
  // U+FFFD is what Decode puts in for broken bytes, so those do not pass as letters in a name.
  return IsAsciiLetter(c) || (c > 0x7F && c != 0xFFFD);
}
char32_t Upper(char32_t c) {
  // Changes ASCII letters only; other letters pass through as they are.
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}
char32_t Lower(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

}  // namespace

// ---- text -------------------------------------------------------------------------------------

void InputField::SetText(const std::string& value) {
  Assign(Decode(value), true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  Assign(Decode(value), false);
}

// Replaces the whole text. text_ and its UTF-8 copy textUtf8_ must change together, and the event
// comes last so that a listener finds text, caret and label already updated. readOnly_ is not
// checked here: it holds back Insert, Backspace and ForwardDelete, not code that sets the text.
void InputField::Assign(std::u32string value, bool notify, bool showNow) {
  // Each character passes the rules as if typed at the end.
  std::u32string accepted;
  for (char32_t c : value) {
    // A limit of 0 means no limit. Only accepted characters count: with limit 3 and integer
    // validation, "a1b234" becomes "123".
    if (characterLimit_ > 0 && static_cast<int>(accepted.size()) >= characterLimit_) break;
    // A single-line field drops line breaks and keeps what follows, so "a\nb" becomes "ab".
    if (!multiLine() && (c == '\n' || c == '\r')) continue;
    char32_t v = Validate(accepted, static_cast<int>(accepted.size()), c);
    if (v != 0) accepted.push_back(v);
  }
  // Must be compared before the move below empties accepted.
  bool changed = accepted != text_;
  text_ = std::move(accepted);
  textUtf8_ = Encode(text_);
  // Shorter text can leave either end of the selection past its end: position 8 becomes 3 when the
  // new text has three characters.
  anchorPos_ = Clamp(anchorPos_);
  focusPos_ = Clamp(focusPos_);
  if (showNow) UpdateLabel();
  if (changed && notify) onValueChanged_.Invoke(textUtf8_);
}

void InputField::SetTextComponent(const std::shared_ptr<Text>& text) {
  textComponent_ = text;
  // Typed markup is shown as typed.
  if (text) text->SetSupportRichText(false);
  UpdateLabel();
}

void InputField::SetPlaceholder(const std::shared_ptr<Graphic>& graphic) {
  placeholder_ = graphic;
  UpdateLabel();
}

// A negative limit counts as 0, no limit. Text that is now too long goes through Assign, which
// cuts it and notifies; shorter text is left alone.
void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  if (characterLimit_ > 0 && static_cast<int>(text_.size()) > characterLimit_) Assign(text_, true);
}

// The text already entered is not checked against the new rules. The label is refreshed because
// the type may switch masking on or off.
void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  ApplyContentType();
  UpdateLabel();
}

// Derives line type, input type and validation from the content type. Standard and Autocorrected
// leave lineType_ alone, and Custom leaves all three, so individually set values survive.
void InputField::ApplyContentType() {
  switch (contentType_) {
    case ContentType::Standard:
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::None;
      break;
    case ContentType::Autocorrected:
      inputType_ = InputType::AutoCorrect;
      characterValidation_ = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::Integer;
      break;
    case ContentType::DecimalNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::Decimal;
      break;
    case ContentType::Alphanumeric:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::Alphanumeric;
      break;
    case ContentType::Name:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::Name;
      break;
    case ContentType::EmailAddress:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      characterValidation_ = CharacterValidation::EmailAddress;
      break;
    case ContentType::Password:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      characterValidation_ = CharacterValidation::None;
      break;
    case ContentType::Pin:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      characterValidation_ = CharacterValidation::Integer;
      break;
    case ContentType::Custom:
      break;
  }
}

void InputField::SetLineType(LineType type) {
  lineType_ = type;
  // Standard and Autocorrected go with either kind of line. The other named types force
  // SingleLine, so the field becomes Custom; otherwise the next ApplyContentType would undo the
  // choice.
  if (contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected) {
    contentType_ = ContentType::Custom;
  }
}

void InputField::SetInputType(InputType type) {
  inputType_ = type;
  // Without Custom, a later ApplyContentType would overwrite this setting with the named type's
  // own.
  contentType_ = ContentType::Custom;
  UpdateLabel();
}

void InputField::SetCharacterValidation(CharacterValidation validation) {
  characterValidation_ = validation;
  contentType_ = ContentType::Custom;
}

void InputField::SetAsteriskChar(char32_t c) {
  asteriskChar_ = c;
  UpdateLabel();
}

// What `c` typed at `pos` of `text` becomes: itself, a case-corrected letter, or 0 when refused.
char32_t InputField::Validate(const std::u32string& text, int pos, char32_t c) const {
  // 0 doubles as the answer for "refused", so it can never be accepted as a character.
  if (c == 0 || c == '\b' || c == 0x7F) return 0;
  // Reads 0 outside the text, so the neighbour checks below need no special case at either end.
  auto at = [&](int i) -> char32_t {
    return i >= 0 && i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : 0;
  };
  bool leadingMinus = !text.empty() && text[0] == '-';
  switch (characterValidation_) {
    case CharacterValidation::None:
      return c;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      // Nothing goes in front of a leading minus sign.
      if (leadingMinus && pos == 0) return 0;
      if (IsDigit(c)) return c;
      // A minus fits only at the very front, so "5" can become "-5"; the check above has already
      // refused a second one there.
      if (c == '-' && pos == 0) return c;
      // A comma is stored as a point, and only one is allowed: "1,5" becomes "1.5", and a further
      // comma or point is refused.
      if (characterValidation_ == CharacterValidation::Decimal && (c == '.' || c == ',') &&
          text.find(U'.') == std::u32string::npos) {
        return U'.';
      }
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case CharacterValidation::Name: {
      // `text` does not hold `c` yet, so these are the characters on either side of the gap it
      // would fill.
      char32_t prev = at(pos - 1), next = at(pos);
      if (IsLetter(c)) {
        // A word starts with a capital; the rest of it is lower case (after an apostrophe either).
        if (pos == 0 || prev == ' ') return Upper(c);
        if (prev == '\'') return c;
        return Lower(c);
      }
      if (c == '\'') {
        // One apostrophe for the whole text, and it must follow a character other than a space.
        // "o'brien" becomes "O'brien": the b after the apostrophe keeps the case it was typed in.
        if (text.find(U'\'') != std::u32string::npos) return 0;
        return pos > 0 && prev != ' ' && next != ' ' ? c : 0;
      }
      if (c == ' ') {
        // Spaces cannot lead, double up or touch an apostrophe, so "  ann  lee" assigned as a
        // whole becomes "Ann Lee".
        return pos > 0 && prev != ' ' && prev != '\'' && next != ' ' && next != '\'' ? c : 0;
      }
      return 0;
    }
    // Checks single characters, not whether the whole is a complete address: at most one @, and no
    // two points side by side, so "a..b" becomes "a.b".
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(c) || IsDigit(c)) return c;
      if (c == '@') return text.find(U'@') == std::u32string::npos ? c : 0;
      if (std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos) return c;
      if (c == '.') return at(pos - 1) != '.' && at(pos) != '.' ? c : 0;
      return 0;
    }
  }
  return 0;
}

// ---- editing ----------------------------------------------------------------------------------

int InputField::Clamp(int position) const {
  // The size itself is a valid position: the caret after the last character.
  return std::clamp(position, 0, static_cast<int>(text_.size()));
}

void InputField::SetCaretPosition(int position) {
  anchorPos_ = focusPos_ = Clamp(position);
}
void InputField::SetSelectionAnchorPosition(int position) {
  anchorPos_ = Clamp(position);
}
void InputField::SetSelectionFocusPosition(int position) {
  focusPos_ = Clamp(position);
}

std::string InputField::selectedText() const {
  // The focus may lie before the anchor when the selection was made backwards, so the ends are
  // sorted first.
  int from = std::min(anchorPos_, focusPos_), to = std::max(anchorPos_, focusPos_);
  return Encode(text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

void InputField::MoveTextStart(bool shift) {
  focusPos_ = 0;
  // With shift the anchor stays put and the selection stretches from it to the new focus.
  if (!shift) anchorPos_ = focusPos_;
}

void InputField::MoveTextEnd(bool shift) {
  focusPos_ = static_cast<int>(text_.size());
  if (!shift) anchorPos_ = focusPos_;
}

void InputField::MoveCaret(int delta, bool shift) {
  if (hasSelection() && !shift) {
    // An arrow collapses a selection to its side.
    int edge = delta < 0 ? std::min(anchorPos_, focusPos_) : std::max(anchorPos_, focusPos_);
    // With 2 to 5 selected, left goes to 2 and right to 5; the step itself is not added.
    anchorPos_ = focusPos_ = edge;
    return;
  }
  focusPos_ = Clamp(focusPos_ + delta);
  if (!shift) anchorPos_ = focusPos_;
}

// Changes only text_ and the two positions. The caller must follow with Changed, or textUtf8_, the
// label and listeners keep the old text.
void InputField::DeleteSelection() {
  int from = std::min(anchorPos_, focusPos_), to = std::max(anchorPos_, focusPos_);
  text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  anchorPos_ = focusPos_ = from;
}

void InputField::Insert(char32_t c) {
  if (readOnly_) return;
  if (!multiLine() && (c == '\n' || c == '\r')) return;
  // Works on a copy, so a refused character leaves both the text and the selection as they were.
  std::u32string rest = text_;
  int from = std::min(anchorPos_, focusPos_), to = std::max(anchorPos_, focusPos_);
  rest.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  // The limit is tested with the selection already taken out, so a full field still lets a
  // selection be replaced: with limit 3, typing x over the b of "abc" gives "axc" and caret 2.
  if (characterLimit_ > 0 && static_cast<int>(rest.size()) >= characterLimit_) return;
  char32_t v = Validate(rest, from, c);
  if (v == 0) return;
  rest.insert(rest.begin() + from, v);
  text_ = std::move(rest);
  anchorPos_ = focusPos_ = from + 1;
  Changed();
}

void InputField::Backspace() {
  if (readOnly_) return;
  if (hasSelection()) {
    DeleteSelection();
  } else if (focusPos_ > 0) {
    text_.erase(static_cast<size_t>(focusPos_ - 1), 1);
    anchorPos_ = --focusPos_;
  } else {
    // Nothing stands before the caret, so no change is reported.
    return;
  }
  Changed();
}

void InputField::ForwardDelete() {
  if (readOnly_) return;
  if (hasSelection()) {
    DeleteSelection();
  } else if (focusPos_ < static_cast<int>(text_.size())) {
    // The caret stays where it is, as the following characters move up to it.
    text_.erase(static_cast<size_t>(focusPos_), 1);
  } else {
    return;
  }
  Changed();
}

// The common end of each keyboard edit. The event is last so that listeners see the new text and
// label.
void InputField::Changed() {
  textUtf8_ = Encode(text_);
  UpdateLabel();
  onValueChanged_.Invoke(textUtf8_);
}

// ---- focus and input --------------------------------------------------------------------------

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  wasCanceled_ = false;
  // Kept so that Escape can bring back the text as it was when editing began.
  original_ = text_;
  // Focusing puts the caret after the text, as a tap on the field's free room would.
  MoveTextEnd(false);
  // focused_ is already set here, so if selecting leads to OnSelect, its call back into
  // ActivateInputField returns at once.
  if (auto system = EventSystem::current(); system && system->currentSelectedGameObject() != gameObject()) {
    Select();
  }
}

// focused_ is cleared before the event, so a listener that calls this again does not raise
// onEndEdit twice. endedFrame_ is what OnSubmit compares with.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  endedFrame_ = Time::frameCount();
  anchorPos_ = focusPos_;
  onEndEdit_.Invoke(textUtf8_);
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
  if (!focused_) return;
  for (char32_t c : Decode(Input::inputString())) {
    // Return, or a listener, can end editing partway through the frame's characters; the rest are
    // dropped. From "ab\ncd" a single-line field takes "ab".
    if (!focused_) break;
    if (c == '\b') {
      Backspace();
    } else if (c == '\n' || c == '\r') {
      if (lineType_ == LineType::MultiLineNewline) {
        Insert('\n');
      } else {
        // Submit is raised while the field is still focused, and onEndEdit follows from the call
        // below.
        onSubmit_.Invoke(textUtf8_);
        DeactivateInputField();
      }
    } else {
      Insert(c);
    }
  }
  // These keys add no character to inputString, so they act after all of the frame's typed text,
  // whatever order they arrived in.
  if (focused_) {
    if (Input::GetKeyDown(KeyCode::Delete)) ForwardDelete();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveCaret(-1, false);
    if (Input::GetKeyDown(KeyCode::RightArrow)) MoveCaret(1, false);
    if (!multiLine() && Input::GetKeyDown(KeyCode::UpArrow)) MoveTextStart(false);
    if (!multiLine() && Input::GetKeyDown(KeyCode::DownArrow)) MoveTextEnd(false);
    if (Input::GetKeyDown(KeyCode::Escape)) {
      bool changed = text_ != original_;
      // Restores directly, without Validate. text_ must be back before Clamp runs, since that
      // measures it, and a listener hears of the restored text before onEndEdit.
      text_ = original_;
      textUtf8_ = Encode(text_);
      anchorPos_ = focusPos_ = Clamp(focusPos_);
      UpdateLabel();
      if (changed) onValueChanged_.Invoke(textUtf8_);
      DeactivateInputField();
      wasCanceled_ = true;
    }
  }
  // Marked used even when nothing was typed, as long as the field had focus on entry.
  eventData.Use();
}

void InputField::OnSubmit(BaseEventData&) {
  // The Return that just ended editing must not start it again.
  if (!focused_ && endedFrame_ != Time::frameCount()) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button != PointerEventData::InputButton::Left) return;
  // A tap on a selected field that is no longer being edited starts editing again.
  ActivateInputField();
  // Activation is refused for a field that is not interactable, and then the caret stays put.
  if (!focused_) return;
  // Must come after activation, which moves the caret to the end of the text.
  SetCaretPosition(PositionAt(eventData.position, eventData.pressEventCamera()));
}

void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& eventData) {
  if (!focused_ || eventData.button != PointerEventData::InputButton::Left) return;
  // Only the focus follows the pointer. The anchor stays where OnPointerDown put it, so the drag
  // selects what lies between.
  focusPos_ = PositionAt(eventData.position, eventData.pressEventCamera());
}

void InputField::OnEndDrag(PointerEventData&) {}

// The caret position nearest a screen point: before or after the character drawn closest to it.
int InputField::PositionAt(Vector2 screenPoint, Camera* camera) {
  auto label = textComponent();
  if (!label || text_.empty()) return static_cast<int>(text_.size());
  auto rt = std::dynamic_pointer_cast<RectTransform>(label->transform());
  Vector2 local;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) {
    // Without a usable point the focus stays where it was, so a drag does not jump.
    return focusPos_;
  }
  // The label may have changed since its mesh was built; old quads would not match the current
  // text.
  if (label->verticesDirty()) label->UpdateGeometry();
  const auto& vertices = label->mesh().vertices;
  // The mesh has a quad per UTF-16 unit of the shown string; characters past the BMP take two.
  std::u32string shown =
      inputType_ == InputType::Password ? std::u32string(text_.size(), asteriskChar_) : text_;
  struct Glyph {
    int line;
    float cx, cy;
  };
  std::vector<Glyph> glyphs;
  std::vector<std::pair<float, int>> lines;  // sum of centre heights and count, per line
  size_t unit = 0;
  int line = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Four vertices per unit. In an "a", an emoji and a "b", the emoji fills units 1 and 2, so "b"
    // starts at vertex 12.
    size_t v = unit * 4;
    unit += shown[i] > 0xFFFF ? 2 : 1;
    // Characters without a quad are left out, so the nearest one that has a quad wins.
    if (v + 3 >= vertices.size()) break;
    // Opposite corners of the quad; their midpoint is the character's centre.
    Vector3 bl = vertices[v].position, tr = vertices[v + 2].position;
    glyphs.push_back({line, (bl.x + tr.x) / 2, (bl.y + tr.y) / 2});
    if (lines.size() <= static_cast<size_t>(line)) lines.resize(static_cast<size_t>(line) + 1);
    lines[static_cast<size_t>(line)].first += glyphs.back().cy;
    lines[static_cast<size_t>(line)].second += 1;
    // Counted after the glyph is stored, so a line break belongs to the line it ends.
    if (shown[i] == '\n') ++line;
  }
  // The line nearest the point first, then the character nearest along it.
  int bestLine = 0;
  float bestDy = std::numeric_limits<float>::max();
  for (size_t l = 0; l < lines.size(); ++l) {
    // A line without glyphs has no average height, and dividing by its count would divide by zero.
    if (lines[l].second == 0) continue;
    float dy = std::abs(local.y - lines[l].first / static_cast<float>(lines[l].second));
    if (dy < bestDy) {
      bestDy = dy;
      bestLine = static_cast<int>(l);
    }
  }
  int best = static_cast<int>(text_.size());
  float bestDx = std::numeric_limits<float>::max();
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i].line != bestLine) continue;
    float dx = std::abs(local.x - glyphs[i].cx);
    if (dx < bestDx) {
      bestDx = dx;
      // The half of the character decides the side: for character 2 centred at x 30, a point at 28
      // gives position 2 and one at 31 gives 3.
      best = static_cast<int>(i) + (local.x >= glyphs[i].cx ? 1 : 0);
    }
  }
  return Clamp(best);
}

// ---- label ------------------------------------------------------------------------------------

void InputField::UpdateLabel() {
  if (auto label = textComponent()) {
    // One mask character per code point, so caret positions mean the same in the masked and the
    // real text.
    std::u32string shown =
        inputType_ == InputType::Password ? std::u32string(text_.size(), asteriskChar_) : text_;
    label->SetText(Encode(shown));
  }
  // The placeholder depends on the text alone, not on focus: it stays visible in a focused field
  // until something is entered.
  if (auto hint = placeholder()) hint->SetEnabled(text_.empty());
}

void InputField::ForceLabelUpdate() {
  UpdateLabel();
}

void InputField::Awake() {
  Selectable::Awake();
  // A label filled in by Transfer never went through SetTextComponent, so markup is switched off
  // here as well.
  if (auto label = textComponent()) label->SetSupportRichText(false);
  UpdateLabel();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Disabling the field in mid-edit ends the edit and raises onEndEdit; without focus this does
  // nothing.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Transfer(Fields& f) {
  Selectable::Transfer(f);
  // Read into a local, because text_ and textUtf8_ must change together, which Assign sees to once
  // the limit and the rules are known.
  std::string value = textUtf8_;
  f("text", value);
  f("textComponent", textComponent_);
  f("placeholder", placeholder_);
  f("characterLimit", characterLimit_);
  f("contentType", contentType_);
  f("lineType", lineType_);
  f("inputType", inputType_);
  f("characterValidation", characterValidation_);
  f("readOnly", readOnly_);
  int asterisk = static_cast<int>(asteriskChar_);
  f("asteriskChar", asterisk);
  if (f.reading()) {
    // Zero, a negative number or one above the last code point falls back to '*'.
    asteriskChar_ = asterisk > 0 && asterisk <= 0x10FFFF ? static_cast<char32_t>(asterisk) : U'*';
    characterLimit_ = std::max(0, characterLimit_);
    // A named content type decides the rest, as it does when set from code.
    ApplyContentType();
    // Other components are not touched while a document is read; Awake shows the text.
    Assign(Decode(value), false, false);
  }
}

}  // namespace engine
