// The game's palette: 36 fixed colours addressed by id from views, scripts and bound values, and the
// six ready-made gradients that bound values pick by number.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "widgets/Gradient.h"

namespace MyUtils {

class ColorManager {
 public:
  static constexpr int COUNT = 36;
  // The table, built on first use.
  static const std::array<engine::Color, COUNT>& Colors();
  // The colour at `id`; opaque black for an id outside the table.
  static engine::Color GetColorById(int id);
  // The smallest id whose colour equals `c` exactly in all four channels; 0 when none does.
  static int GetIdByColor(const engine::Color& c);
};

class GradientPresets {
 public:
  static constexpr int COUNT = 6;
  // Built on first use: five from table colours fading to white, one rainbow.
  static const std::array<engine::Gradient, COUNT>& Presets();
  // Opaque at both ends; every preset uses these alpha keys.
  static const std::vector<engine::GradientAlphaKey>& alphaKeys();
};

}  // namespace MyUtils
