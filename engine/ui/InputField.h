// A single- or multi-line text entry widget. Selecting it (a tap, or the event system) focuses it;
// while focused it takes the characters typed each frame (Input::inputString, in order: Backspace
// deletes before the caret, Return submits a single line or breaks a multi-line one) and the Delete,
// arrow and Escape keys. What is typed passes the content type's rules and the character limit
// before it reaches the text. The text component shows the text (masked for passwords); the
// placeholder shows while the text is empty. Positions (caret, selection) count Unicode characters.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public ISubmitHandler {
 public:
  enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation {
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    Name = 4,
    EmailAddress = 5
  };
  // Called with the text: on every change, when editing ends, and when a line is submitted.
  using StringEvent = UIEvent<std::string>;

  const std::string& text() const { return textUtf8_; }
  // Applies the content type's rules, the line type and the character limit; reports a change.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  std::shared_ptr<Text> textComponent() const { return textComponent_.lock(); }
  void SetTextComponent(const std::shared_ptr<Text>& text);
  std::shared_ptr<Graphic> placeholder() const { return placeholder_.lock(); }
  void SetPlaceholder(const std::shared_ptr<Graphic>& graphic);

  // 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  // Setting a content type other than Custom sets the line type, input type and validation to match.
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  LineType lineType() const { return lineType_; }
  void SetLineType(LineType type);
  bool multiLine() const { return lineType_ != LineType::SingleLine; }
  InputType inputType() const { return inputType_; }
  void SetInputType(InputType type);
  CharacterValidation characterValidation() const { return characterValidation_; }
  void SetCharacterValidation(CharacterValidation validation);
  // What a masked field shows for each character.
  char32_t asteriskChar() const { return asteriskChar_; }
  void SetAsteriskChar(char32_t c);
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  bool isFocused() const { return focused_; }
  // Whether the last edit ended with Escape (the text went back to what it was).
  bool wasCanceled() const { return wasCanceled_; }
  void ActivateInputField();
  // Ends editing: onEndEdit gets the text.
  void DeactivateInputField();

  // The caret is the selection's focus end; the anchor is its other end (equal: no selection).
  int caretPosition() const { return focusPos_; }
  void SetCaretPosition(int position);
  int selectionAnchorPosition() const { return anchorPos_; }
  void SetSelectionAnchorPosition(int position);
  int selectionFocusPosition() const { return focusPos_; }
  void SetSelectionFocusPosition(int position);
  std::string selectedText() const;
  void MoveTextStart(bool shift);
  void MoveTextEnd(bool shift);
  // Shows the text in the text component now.
  void ForceLabelUpdate();

  StringEvent& onValueChanged() { return onValueChanged_; }
  StringEvent& onEndEdit() { return onEndEdit_; }
  StringEvent& onSubmit() { return onSubmit_; }

  // Typing: the characters and keys of this frame, while focused.
  void OnUpdateSelected(BaseEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  // Submitting an unfocused field (Return while it is selected) focuses it.
  void OnSubmit(BaseEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Assign(std::u32string value, bool notify, bool showNow = true);
  void ApplyContentType();
  void Insert(char32_t c);
  void DeleteSelection();
  void Backspace();
  void ForwardDelete();
  void MoveCaret(int delta, bool shift);
  char32_t Validate(const std::u32string& text, int pos, char32_t c) const;
  void Changed();
  void UpdateLabel();
  int PositionAt(Vector2 screenPoint, Camera* camera);
  bool hasSelection() const { return anchorPos_ != focusPos_; }
  int Clamp(int position) const;

  std::u32string text_;
  std::string textUtf8_;
  std::u32string original_;  // the text when editing began, for Escape
  std::weak_ptr<Text> textComponent_;
  std::weak_ptr<Graphic> placeholder_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  InputType inputType_ = InputType::Standard;
  CharacterValidation characterValidation_ = CharacterValidation::None;
  char32_t asteriskChar_ = U'*';
  bool readOnly_ = false;
  bool focused_ = false;
  bool wasCanceled_ = false;
  int64_t endedFrame_ = -1;
  int anchorPos_ = 0;
  int focusPos_ = 0;
  StringEvent onValueChanged_;
  StringEvent onEndEdit_;
  StringEvent onSubmit_;
};

}  // namespace engine
