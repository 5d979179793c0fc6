// The game's text widget: translation, typewriter, underline and colour id.
#include "widgets/I18nText.h"

#include <cmath>
#include <utility>
#include <vector>

#include "assets/i18n/I18nManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "widgets/ColorManager.h"

namespace {

constexpr const char* UNDERLINE_NAME = "Underline";
constexpr const char* UNDERSCORE = "_";

// The text split into one piece per UTF-16 code unit: a character outside the basic plane is written
// whole with its first unit and its second unit adds nothing, since half a character has no UTF-8
// form. A malformed byte is a unit of its own.
std::vector<std::string> Utf16Units(const std::string& s) {
  std::vector<std::string> units;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k)
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!ok) len = 1;
    units.push_back(s.substr(i, len));
    if (ok && len == 4) units.emplace_back();
    i += len;
  }
  return units;
}

// Rounds halves to the even neighbour (2.5 to 2, 3.5 to 4).
int RoundHalfEven(float value) {
  float lower = std::floor(value);
  float fraction = value - lower;
  int base = static_cast<int>(lower);
  if (fraction > 0.5f) return base + 1;
  if (fraction < 0.5f) return base;
  return base % 2 == 0 ? base : base + 1;
}

engine::Routine TypeLetters(std::weak_ptr<I18nText> weak, float letterPause) {
  std::vector<std::string> units;
  {
    auto self = weak.lock();
    if (engine::IsNull(self)) co_return;
    units = Utf16Units(self->text());
    self->SetText("");
  }
  for (const std::string& unit : units) {
    {
      // The widget may be destroyed while the routine waits; then the routine just ends.
      auto self = weak.lock();
      if (engine::IsNull(self)) co_return;
      self->SetText(self->text() + unit);
    }
    co_await engine::WaitSeconds{letterPause};
  }
}

}  // namespace

void I18nText::RegisterType() {
  engine::ComponentRegistry::Register<I18nText>(TYPE_NAME);
}

void I18nText::Awake() {
  SetI18n();
  Text::Awake();
}

void I18nText::SetI18n() {
  if (i18nSet) return;
  i18nSet = true;
  // Straight into the buffer: a translation is the authored text, not a change to reveal.
  if (IsOpenI18n) SetTextBuffer(I18nManager::GetI18nString(I18nJsonFile, text()));
}

void I18nText::SetText(const std::string& value) {
  SHELL_ASSERT_MAIN_THREAD();
  if (value.empty()) {
    if (!text().empty()) {
      SetTextBuffer("");
      SetVerticesDirty();
    }
    return;
  }
  if (value == text()) return;
  SetTextBuffer(value);
  SetVerticesDirty();
  SetLayoutDirty();
  ShowTypeEffect();
}

void I18nText::ShowTypeEffect() {
  // The shell always runs in play mode, so only the widget's own state decides.
  if (TypeTime == 0 || !typeEnd || text().empty()) return;
  typeEnd = false;
  std::string target = text();
  SetText("");
  auto self = std::static_pointer_cast<I18nText>(shared_from_this());
  std::weak_ptr<I18nText> weak = self;
  // Each step goes through the setter; while typeEnd is false those writes start nothing.
  auto tween = engine::Tweens::Text(
      self,
      [weak](const std::string& shown) {
        if (auto t = weak.lock(); !engine::IsNull(t)) t->SetText(shown);
      },
      "", std::move(target), TypeTime, true);
  tween->SetEase(engine::Ease::Linear).OnComplete([weak] {
    if (auto t = weak.lock(); !engine::IsNull(t)) t->TypeComplete();
  });
}

void I18nText::TypeComplete() {
  typeEnd = true;
}

void I18nText::killTran() {
  engine::Tweens::Complete(this);
}

engine::Routine I18nText::TypeTextEffect(float letterPause) {
  return TypeLetters(std::static_pointer_cast<I18nText>(shared_from_this()), letterPause);
}

void I18nText::SetIsUnderline(bool value) {
  if (value == _isUnderline) return;
  _isUnderline = value;
  if (value) {
    CreateUnderline();
  } else if (auto u = underline.lock(); !engine::IsNull(u)) {
    engine::GameObject::Destroy(u->gameObject());
  }
}

std::shared_ptr<I18nText> I18nText::underlineText() const {
  auto u = underline.lock();
  return engine::IsNull(u) ? nullptr : u;
}

void I18nText::CreateUnderline() {
  auto clone = engine::Instantiate(std::static_pointer_cast<I18nText>(shared_from_this()));
  if (!clone) return;
  // A row of underscores is no prose to reveal: with the copied TypeTime the first "_" would start
  // its own reveal and be measured while still empty, sizing the underline from a zero width.
  clone->TypeTime = 0;
  underline = clone;
  clone->gameObject()->SetName(UNDERLINE_NAME);
  clone->transform()->SetParent(transform());
  auto rt = clone->rectTransform();
  rt->SetAnchoredPosition3D({0, 0, 0});
  rt->SetOffsetMax({0, 0});
  rt->SetOffsetMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchorMin({0, 0});
  SetUnderlineWidth();
}

void I18nText::SetUnderlineWidth() {
  auto u = underlineText();
  if (!u) return;
  u->SetText(UNDERSCORE);
  float unit = u->preferredWidth();
  // Without a measurable underscore (no font) one "_" is all that can be said.
  if (!(unit > 0)) return;
  int count = RoundHalfEven(preferredWidth() / unit);
  for (int i = 1; i < count; ++i)
    u->SetText(u->text() + UNDERSCORE);
}

void I18nText::SetTextColorId(int value) {
  if (value == _textColorId) return;
  _textColorId = value;
  SetColor(MyUtils::ColorManager::GetColorById(value));
}

void I18nText::Transfer(engine::Fields& f) {
  Text::Transfer(f);
  f("I18nJsonFile", I18nJsonFile);
  f("IsOpenI18n", IsOpenI18n);
  f("TypeTime", TypeTime);
  f("typeEnd", typeEnd);
  f("_outline", _outline);
  f("_textColorId", _textColorId);
  f("_isUnderline", _isUnderline);
}
