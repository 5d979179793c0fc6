// A size rule for one automatically laid-out control or group (GUILayout.Width(100), ...).
#pragma once

namespace engine {

struct GUILayoutOption {
  enum class Type {
    FixedWidth,
    FixedHeight,
    MinWidth,
    MaxWidth,
    MinHeight,
    MaxHeight,
    StretchWidth,
    StretchHeight
  };
  Type type = Type::FixedWidth;
  float value = 0;  // pixels; for the stretch rules, non-zero for on
};

}  // namespace engine
