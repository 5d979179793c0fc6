/*
 * Turns a table of packed RGB values into colours, looks them up by id or by exact value, and
 * builds gradients from them. The colours and gradients are function-local statics, made on the
 * first call and then shared by reference. Building the gradients goes through GetColorById and so
 * through Colors(), which means the palette is ready whichever is asked for first.
 */
#include "widgets/ColorManager.h"

#include <cstdint>

namespace MyUtils {
namespace {

// A colour's id is its position here, so inserting or reordering entries changes what stored ids
// and the gradient list below refer to.
constexpr uint32_t TABLE[ColorManager::COUNT] = {
    0x000000, 0xFFFFFF, 0x090501, 0x694E32, 0xAA6409, 0x985104, 0x583A02, 0xFFC82E, 0xFFFC2A,
    0x70645F, 0x828282, 0xCECECE, 0x3C3B3A, 0x2F3448, 0x2B6693, 0x257870, 0x5DFFAD, 0x1C9747,
    0x356814, 0x0F2A1A, 0xF8F2D1, 0x734C3B, 0x925B4E, 0xC79184, 0xFF5D5D, 0xF32924, 0xAF4115,
    0x8C02D4, 0x46B7FF, 0xCD48FF, 0xFF9907, 0xE5A0FF, 0xEA6D1D, 0xCC204D, 0x666666, 0x432D04,
};

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xFFC82E has 255, 200 and 46, giving
// about 1, 0.784 and 0.18.
engine::Color FromRgb(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

engine::Gradient Create(int colorId) {
  return engine::Gradient({{ColorManager::GetColorById(colorId), 0}, {engine::Color::white(), 1}},
                          GradientPresets::alphaKeys());
}

}  // namespace

const std::array<engine::Color, ColorManager::COUNT>& ColorManager::Colors() {
  static const std::array<engine::Color, COUNT> colors = [] {
    std::array<engine::Color, COUNT> c{};
    for (int i = 0; i < COUNT; ++i)
      c[i] = FromRgb(TABLE[i]);
    return c;
  }();
  return colors;
}

engine::Color ColorManager::GetColorById(int id) {
  if (id < 0 || id >= COUNT) return engine::Color::black();
  return Colors()[id];
}

int ColorManager::GetIdByColor(const engine::Color& c) {
  const auto& colors = Colors();
  for (int i = 0; i < COUNT; ++i) {
    const engine::Color& k = colors[i];
    // Exact comparison suits colours that came from this table. A result of 0 can mean either the
    // entry at 0 or no match, so a caller who must tell them apart has to compare the colour too.
    if (k.r == c.r && k.g == c.g && k.b == c.b && k.a == c.a) return i;
  }
  return 0;
}

const std::vector<engine::GradientAlphaKey>& GradientPresets::alphaKeys() {
  // Each key is an alpha followed by its time.
  static const std::vector<engine::GradientAlphaKey> keys{{1, 0}, {1, 1}};
  return keys;
}

const std::array<engine::Gradient, GradientPresets::COUNT>& GradientPresets::Presets() {
  static const std::array<engine::Gradient, COUNT> presets = [] {
    std::array<engine::Gradient, COUNT> p;
    // Palette ids of the starting colours, in preset order: preset 0 fades from id 20, 0xF8F2D1,
    // to white. These five and the rainbow in slot 5 fill all COUNT entries.
    const int ids[] = {20, 16, 28, 31, 7};
    for (int i = 0; i < 5; ++i)
      p[i] = Create(ids[i]);
    p[5] = engine::Gradient({{FromRgb(0xFFA1EA), 0.0f},
                             {FromRgb(0xC0CAFF), 0.2f},
                             {FromRgb(0x7AF7E8), 0.4f},
                             {FromRgb(0xCBFFAF), 0.6f},
                             {FromRgb(0xFFFAAE), 0.8f},
                             {FromRgb(0xFFFFFF), 1.0f}},
                            alphaKeys());
    return p;
  }();
  return presets;
}

}  // namespace MyUtils
