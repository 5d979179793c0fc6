/*
 * Checks colour lookup by id and back, gradient evaluation, and the presets built from both. The
 * expected table colours are written out as hex values, while the preset checks take their start
 * colours from the table itself, so a wrong table entry shows up in the first test.
 */
#include "widgets/ColorManager.h"

#include <gtest/gtest.h>

namespace {

using MyUtils::ColorManager;
using MyUtils::GradientPresets;

void ExpectColor(const engine::Color& c, float r, float g, float b, float a, float eps = 1e-6f) {
  EXPECT_NEAR(c.r, r, eps);
  EXPECT_NEAR(c.g, g, eps);
  EXPECT_NEAR(c.b, b, eps);
  EXPECT_NEAR(c.a, a, eps);
}

TEST(ColorManager, GivesTableColoursByIdAndOpaqueBlackOutsideTheTable) {
  struct Case {
    int id;
    // Packed as red, green, blue from the high byte down: 0xFFC82E gives 255, 200 and 46, each
    // divided by 255.
    uint32_t rgb;
  };
  const Case cases[] = {{0, 0x000000},  {1, 0xFFFFFF},  {7, 0xFFC82E},  {20, 0xF8F2D1},
                        {35, 0x432D04}, {36, 0x000000}, {-1, 0x000000}, {1000, 0x000000}};
  for (const auto& c : cases) {
    ExpectColor(ColorManager::GetColorById(c.id), ((c.rgb >> 16) & 255) / 255.0f,
                ((c.rgb >> 8) & 255) / 255.0f, (c.rgb & 255) / 255.0f, 1);
  }
}

// An answer of 0 is ambiguous, since it is also the id of black. Alpha takes part in the match, so
// a half-transparent table colour is not found.
TEST(ColorManager, FindsTheSmallestIdOfAnExactColourAndZeroOtherwise) {
  EXPECT_EQ(ColorManager::GetIdByColor(ColorManager::GetColorById(28)), 28);
  EXPECT_EQ(ColorManager::GetIdByColor(engine::Color::white()), 1);
  EXPECT_EQ(ColorManager::GetIdByColor(engine::Color(0.5f, 0.25f, 0.125f, 1)), 0);
  engine::Color translucent = ColorManager::GetColorById(28);
  translucent.a = 0.5f;
  EXPECT_EQ(ColorManager::GetIdByColor(translucent), 0);
}

TEST(Gradient, ClampsAndInterpolatesColourAndAlphaSeparately) {
  // The alpha keys end at 0.5. At 0.25 alpha is halfway, 0.5; at 0.75 it already holds at 1 while
  // the colour is still changing.
  engine::Gradient g({{engine::Color::black(), 0}, {engine::Color::white(), 1}}, {{0, 0}, {1, 0.5f}});
  ExpectColor(g.Evaluate(-1), 0, 0, 0, 0);
  ExpectColor(g.Evaluate(0.25f), 0.25f, 0.25f, 0.25f, 0.5f);
  ExpectColor(g.Evaluate(0.75f), 0.75f, 0.75f, 0.75f, 1);
  ExpectColor(g.Evaluate(2), 1, 1, 1, 1);
  ExpectColor(engine::Gradient().Evaluate(0.3f), 1, 1, 1, 1);
}

TEST(GradientPresets, BuildsFiveTableFadesAndTheRainbow) {
  const auto& presets = GradientPresets::Presets();
  const int ids[] = {20, 16, 28, 31, 7};
  for (int i = 0; i < 5; ++i) {
    engine::Color start = ColorManager::GetColorById(ids[i]);
    ExpectColor(presets[i].Evaluate(0), start.r, start.g, start.b, 1);
    ExpectColor(presets[i].Evaluate(1), 1, 1, 1, 1);
  }
  // Halfway between #FFA1EA and #C0CAFF.
  ExpectColor(presets[5].Evaluate(0.1f), (255 + 192) / 510.0f, (161 + 202) / 510.0f, (234 + 255) / 510.0f, 1,
              1e-5f);
}

}  // namespace
