// What a control shows: its text and a tooltip. Shared like the styles, so a script can keep one
// and pass it every frame.
#pragma once

#include <string>
#include <utility>

namespace engine {

class GUIContent {
 public:
  GUIContent() = default;
  explicit GUIContent(std::string text, std::string tooltip = "")
      : text(std::move(text)), tooltip(std::move(tooltip)) {}
  std::string text;
  std::string tooltip;
};

}  // namespace engine
