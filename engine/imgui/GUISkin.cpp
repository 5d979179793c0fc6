// The built-in look, the skins of the scene, and skins read from documents.
#include "engine/imgui/GUISkin.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives all six states the same look, so a state the caller does not change afterwards is drawn
// like the normal one.
std::shared_ptr<GUIStyle> MakeStyle(const char* name, Color text, Color background, RectOffset padding,
                                    RectOffset margin, TextAnchor alignment) {
  auto s = std::make_shared<GUIStyle>();
  s->name = name;
  s->fontSize = GUIStyle::DEFAULT_FONT_SIZE;
  for (auto* state : {s->normal.get(), s->hover.get(), s->active.get(), s->onNormal.get(), s->onHover.get(),
                      s->onActive.get()}) {
    state->textColor = text;
    state->background = background;
  }
  s->padding = padding;
  s->margin = margin;
  s->alignment = alignment;
  return s;
}

// Skins in the order they were enabled, the newest last. Weak pointers keep the list from holding
// a skin alive, and the vector is never freed, so OnDisable can still use it while the program
// exits.
std::vector<std::weak_ptr<GUISkin>>& Enabled() {
  static auto* skins = new std::vector<std::weak_ptr<GUISkin>>();
  return *skins;
}

void ReadState(Fields& f, const char* textKey, const char* backgroundKey, GUIStyleState& state) {
  if (textKey) f(textKey, state.textColor);
  if (backgroundKey) f(backgroundKey, state.background);
}

// Goes through a Vector4 in the order left, right, top, bottom, starting from the current offset.
// Converting back cuts fractions towards zero, so 6.7 becomes 6.
void ReadOffset(Fields& f, const char* key, RectOffset& offset) {
  Vector4 v(static_cast<float>(offset.left), static_cast<float>(offset.right), static_cast<float>(offset.top),
            static_cast<float>(offset.bottom));
  f(key, v);
  offset =
      RectOffset(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z), static_cast<int>(v.w));
}

// One function serves reading and writing, so both use the same keys. Only the normal and hover
// states have a text colour key; active and onNormal have a background key alone.
void TransferStyle(Fields& f, GUIStyle& s) {
  f("fontSize", s.fontSize);
  f("font", s.font);
  f("wordWrap", s.wordWrap);
  f("richText", s.richText);
  f("alignment", s.alignment);
  f("fixedWidth", s.fixedWidth);
  f("fixedHeight", s.fixedHeight);
  f("stretchWidth", s.stretchWidth);
  ReadState(f, "textColor", "background", *s.normal);
  ReadState(f, "hoverTextColor", "hoverBackground", *s.hover);
  ReadState(f, nullptr, "activeBackground", *s.active);
  ReadState(f, nullptr, "onBackground", *s.onNormal);
  ReadOffset(f, "padding", s.padding);
  ReadOffset(f, "margin", s.margin);
}

}  // namespace

GUISkin::GUISkin() {
  const Color text(0.9f, 0.9f, 0.9f, 1);
  const RectOffset margin(4, 4, 4, 4);
  box = MakeStyle("box", text, Color(0, 0, 0, 0.5f), RectOffset(4, 4, 4, 4), margin, TextAnchor::UpperCenter);
  button = MakeStyle("button", text, Color(0.3f, 0.3f, 0.3f, 1), RectOffset(6, 6, 3, 3), margin,
                     TextAnchor::MiddleCenter);
  button->hover->background = Color(0.4f, 0.4f, 0.4f, 1);
  button->hover->textColor = Color::white();
  button->active->background = Color(0.18f, 0.18f, 0.18f, 1);
  button->onNormal->background = Color(0.5f, 0.5f, 0.5f, 1);
  button->onHover->background = Color(0.55f, 0.55f, 0.55f, 1);
  button->onActive->background = Color(0.4f, 0.4f, 0.4f, 1);
  toggle = MakeStyle("toggle", text, Color(0.3f, 0.3f, 0.3f, 1), RectOffset(20, 2, 2, 2), margin,
                     TextAnchor::MiddleLeft);
  toggle->hover->background = Color(0.4f, 0.4f, 0.4f, 1);
  label = MakeStyle("label", text, Color::clear(), RectOffset(2, 2, 1, 2), margin, TextAnchor::UpperLeft);
  // The 20 pixels at the top make room for the title: GUIPass draws it inside the top padding, and
  // the same padding goes to the layout root of the window's content.
  window = MakeStyle("window", text, Color(0.12f, 0.12f, 0.12f, 0.92f), RectOffset(8, 8, 20, 8), RectOffset(),
                     TextAnchor::UpperLeft);
  // The pass draws the focused window, the last in z-order, with onNormal, so it is slightly
  // lighter and its title white.
  window->onNormal->background = Color(0.16f, 0.16f, 0.16f, 0.95f);
  window->onNormal->textColor = Color::white();
  scrollView =
      MakeStyle("scrollView", text, Color::clear(), RectOffset(), RectOffset(), TextAnchor::UpperLeft);
  verticalScrollbar = MakeStyle("verticalScrollbar", text, Color(0.1f, 0.1f, 0.1f, 0.8f), RectOffset(),
                                RectOffset(), TextAnchor::UpperLeft);
  verticalScrollbar->fixedWidth = 12;
  verticalScrollbarThumb = MakeStyle("verticalScrollbarThumb", text, Color(0.5f, 0.5f, 0.5f, 1), RectOffset(),
                                     RectOffset(), TextAnchor::UpperLeft);
  verticalScrollbarThumb->active->background = Color(0.65f, 0.65f, 0.65f, 1);
  horizontalScrollbar = MakeStyle("horizontalScrollbar", text, Color(0.1f, 0.1f, 0.1f, 0.8f), RectOffset(),
                                  RectOffset(), TextAnchor::UpperLeft);
  horizontalScrollbar->fixedHeight = 12;
  horizontalScrollbarThumb = MakeStyle("horizontalScrollbarThumb", text, Color(0.5f, 0.5f, 0.5f, 1),
                                       RectOffset(), RectOffset(), TextAnchor::UpperLeft);
  horizontalScrollbarThumb->active->background = Color(0.65f, 0.65f, 0.65f, 1);
}

// Transfer walks this list and FindStyle searches it, so a style added to the skin must be listed
// here to be loaded, saved or found by name. The pointers are shared: changing a returned style
// changes the skin.
std::vector<std::shared_ptr<GUIStyle>> GUISkin::styles() const {
  return {box,
          button,
          toggle,
          label,
          window,
          scrollView,
          horizontalScrollbar,
          horizontalScrollbarThumb,
          verticalScrollbar,
          verticalScrollbarThumb};
}

std::shared_ptr<GUIStyle> GUISkin::FindStyle(const std::string& name) const {
  for (auto& s : styles()) {
    if (s->name == name) return s;
  }
  return nullptr;
}

// One skin made on first use and never destroyed. Callers share it, so a change to one of its
// styles shows wherever the built-in look is used.
std::shared_ptr<GUISkin> GUISkin::BuiltIn() {
  static auto* skin = new std::shared_ptr<GUISkin>(std::make_shared<GUISkin>());
  return *skin;
}

// Picks the skin enabled last: after A and then B, B is used, and A again once B is disabled.
// Skins that no longer exist are dropped first; with none left the built-in look applies. The pass
// asks again at the start of every event.
std::shared_ptr<GUISkin> GUISkin::Active() {
  auto& skins = Enabled();
  std::erase_if(skins, [](const std::weak_ptr<GUISkin>& s) { return IsNull(s.lock()); });
  for (auto it = skins.rbegin(); it != skins.rend(); ++it) {
    if (auto skin = it->lock()) return skin;
  }
  return BuiltIn();
}

void GUISkin::OnEnable() {
  Enabled().push_back(std::static_pointer_cast<GUISkin>(shared_from_this()));
}

void GUISkin::OnDisable() {
  std::erase_if(Enabled(), [this](const std::weak_ptr<GUISkin>& s) {
    auto skin = s.lock();
    return !skin || skin.get() == this;
  });
}

void GUISkin::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  auto all = styles();
  // Only reading knows the skin-wide keys; writing needs none, since each style writes its own
  // size and font.
  if (fields.reading()) {
    // Skin-wide first, so a style's own keys can override them.
    if (fields.Has("fontSize")) {
      int size = 0;
      fields("fontSize", size);
      for (auto& s : all)
        s->fontSize = size;
    }
    if (fields.Has("font")) {
      std::string font;
      fields("font", font);
      for (auto& s : all)
        s->font = font;
    }
  }
  for (auto& s : all) {
    auto& values = fields.values();
    if (fields.reading()) {
      // Checked first because operator[] would insert a null entry for a missing key. A style the
      // document leaves out keeps its values, including a skin-wide size or font just applied.
      if (!values.contains(s->name)) continue;
      if (!values[s->name].is_object()) {
        Debug::LogWarningf("GUISkin: \"{}\" should be an object of style fields; the style is left as it is",
                           s->name);
        continue;
      }
    } else {
      values[s->name] = nlohmann::ordered_json::object();
    }
    Fields inner(fields.reading() ? Fields::Mode::Read : Fields::Mode::Write, values[s->name],
                 fields.context());
    TransferStyle(inner, *s);
  }
}

}  // namespace engine
