// The canvas scaler: the factor of each mode for screens of several shapes, the overlay canvas laid
// out in reference units over the screen, and pointer hits landing where the scaled graphics are.
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;
using Unit = CanvasScaler::Unit;

// Puts a CanvasScaler on a canvas, runs a frame so that the layout applies it, and then reads the
// canvas's scale factor and the size of its rectangle. Units times factor give screen pixels, and
// the tests check this relation from both sides: the canvas must span the screen, and a graphic
// must be hit where its scaled edge lies. Settings changed on the scaler or the screen show after
// the next Frame. The last test fills the scaler from scene data instead of code.
class CanvasScalerTest : public UiTest {};

TEST_F(CanvasScalerTest, TheCanvasTakesTheFactorOfItsScalerForEachScreenAndMode) {
  struct Case {
    const char* name;
    Mode mode;
    Match match;
    // 0 takes the width's ratio to the reference, 1 the height's; values between blend the two.
    // The "half the reference" case has 0.5 on both axes, so its 0.3 changes nothing.
    float matchWidthOrHeight;
    // Counts in ConstantPhysicalSize: an inch has 72 points or 6 picas, so at 96 dpi a unit is 96
    // / 72 or 96 / 6 = 16 pixels.
    Unit unit;
    int screenW, screenH;
    // Expand takes the smaller ratio and Shrink the larger. For 2400 x 1080 the ratios are 1.875
    // and 1.5, hence 1.5 with Expand.
    float factor;
  };
  // A landscape game (1280 x 720) on phones held either way.
  const Case cases[] = {
      {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, Unit::Points, 800, 600,
       2},
      {"the reference screen", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, Unit::Points, 1280,
       720, 1},
      {"half the reference", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.3f, Unit::Points, 640,
       360, 0.5f},
      {"portrait, width matched", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, Unit::Points, 720,
       1280, 0.5625f},
      {"portrait, height matched", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, Unit::Points, 720,
       1280, 1.7778f},
      // Half-way in log space: 0.5625 and 1.7778 are each other's inverse, so the blend is 1.
      {"portrait, half-way", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, Unit::Points, 720,
       1280, 1},
      {"a match beyond 1 is the height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 3,
       Unit::Points, 720, 1280, 1.7778f},
      {"expand fits the whole reference", Mode::ScaleWithScreenSize, Match::Expand, 0, Unit::Points, 720,
       1280, 0.5625f},
      {"shrink fills the screen", Mode::ScaleWithScreenSize, Match::Shrink, 0, Unit::Points, 720, 1280,
       1.7778f},
      {"wide screen, expand", Mode::ScaleWithScreenSize, Match::Expand, 0, Unit::Points, 2400, 1080, 1.5f},
      {"points at 96 dpi", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Points, 800, 600,
       96.0f / 72},
      {"picas at 96 dpi", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Picas, 800, 600,
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so the engine is reset and set up again for each; a canvas left
    // from the case before could otherwise answer the hit tests.
    Engine::ResetForTests();
    SetUp();
    Screen::SetResolution(c.screenW, c.screenH);
    auto canvas = MakeCanvas();
    auto scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    // Set in all cases but expected in the constant pixel size case alone, which shows that the
    // other modes ignore it.
    scaler->scaleFactor = 2;
    scaler->referenceResolution = {1280, 720};
    scaler->screenMatchMode = c.match;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    scaler->physicalUnit = c.unit;
    // A 100 x 100 unit square at the canvas's lower-left corner.
    MakeImage("square", canvas, 0, 0, 100, 100);
    Frame();
    // The tolerance leaves room for factors written in rounded form, such as 1.7778 for 1280 /
    // 720.
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-3);
    auto rect = std::static_pointer_cast<RectTransform>(canvas->transform())->rect();
    EXPECT_NEAR(rect.width * c.factor, c.screenW, 0.5f) << "the canvas covers the screen in its own units";
    EXPECT_NEAR(rect.height * c.factor, c.screenH, 0.5f);
    // The square starts at the screen's corner, so its far edge in pixels is its size times the
    // factor: 200 at factor 2. The points 4 pixels to either side of it fail if hits are not
    // scaled like the drawing.
    const float edge = 100 * c.factor;
    // With picas the edge is at 1600 on an 800 pixel wide screen, so there is no point past the
    // square to test.
    if (edge < static_cast<float>(c.screenW) - 10) {
      EXPECT_EQ(HitNames({edge - 4, edge - 4}), std::vector<std::string>{"square"});
      EXPECT_TRUE(HitNames({edge + 4, edge + 4}).empty()) << "just past the scaled square";
    }
  }
}

TEST_F(CanvasScalerTest, TheScalerFollowsTheScreenAndLetsGoWhenDisabled) {
  auto canvas = MakeCanvas();
  auto scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = Mode::ScaleWithScreenSize;
  // The same shape as both screens used here, so width and height give the same ratio and the
  // match setting has no say.
  scaler->referenceResolution = {400, 300};
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "800 x 600 against 400 x 300";
  Screen::SetResolution(1200, 900);
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3) << "a resized screen rescales at the next layout";
  scaler->SetEnabled(false);
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  // Back at factor 1, a unit is a pixel again and the canvas is as wide as the screen.
  EXPECT_FLOAT_EQ(std::static_pointer_cast<RectTransform>(canvas->transform())->rect().width, 1200);
}

TEST_F(CanvasScalerTest, AScenesScalerReadsItsFields) {
  auto doc = nlohmann::ordered_json::parse(R"({"objects": [{"name": "Canvas",
      "rectTransform": {"sizeDelta": [1280, 720]},
      "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"uiScaleMode": 1,
        "referenceResolution": [1280, 720], "screenMatchMode": 0, "matchWidthOrHeight": 1}}]}]})");
  auto scene = SceneManager::LoadSceneFromAsset(SceneAsset(doc), "Scaled");
  auto roots = scene.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  auto scaler = roots[0]->GetComponent<CanvasScaler>();
  // Checked before use, since the lines below read through the pointer.
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->uiScaleMode, Mode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, Vector2(1280, 720));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
  Frame();
  // On the 800 x 600 screen the width would give 800 / 1280 = 0.625, so 0.8333 shows that the
  // match value from the scene was used.
  EXPECT_NEAR(roots[0]->GetComponent<Canvas>()->scaleFactor(), 600.0f / 720, 1e-4) << "the height matched";
}
