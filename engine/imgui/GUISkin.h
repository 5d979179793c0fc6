// The styles the GUI draws with when a call names none. A scene can carry a GUISkin component
// whose styles replace the built-in ones while it is enabled (the most recently enabled wins);
// `GUI.skin` can also be set for the rest of one event's OnGUI code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/imgui/GUIStyle.h"

namespace engine {

class GUISkin : public Behaviour {
 public:
  GUISkin();
  std::string TypeName() const override { return "GUISkin"; }

  std::shared_ptr<GUIStyle> box, button, toggle, label, window, scrollView, horizontalScrollbar,
      horizontalScrollbarThumb, verticalScrollbar, verticalScrollbarThumb;

  // The style called `name` ("button", "label", ...); null when the skin has none.
  std::shared_ptr<GUIStyle> FindStyle(const std::string& name) const;
  // Every style, by its name.
  std::vector<std::shared_ptr<GUIStyle>> styles() const;

  // The built-in skin, attached to no object.
  static std::shared_ptr<GUISkin> BuiltIn();
  // The skin of the most recently enabled GUISkin component still enabled, else the built-in one.
  static std::shared_ptr<GUISkin> Active();

  // Fields: "font" and "fontSize" for every style, then per style name an object of "fontSize",
  // "font", "wordWrap", "richText", "alignment", "textColor", "background", "hoverTextColor",
  // "hoverBackground", "activeBackground", "onBackground", "padding" and "margin" ([l, r, t, b]),
  // "fixedWidth", "fixedHeight", "stretchWidth".
  void Transfer(Fields& fields) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
