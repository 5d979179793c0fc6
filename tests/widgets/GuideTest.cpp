// The guide mask: where its hole goes, how it closes in on the target over frames of the manual
// clock, and which taps reach the target through it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/UiFixture.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"

namespace {

class GuideTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    // The shop's buy button with its label, and the mask above everything, drawn last.
    buy = MakeButton("Buy", canvas, 100, 100, 200, 80);
    MakeImage("Label", buy, 20, 20, 100, 40);
    buy->onClick().AddListener([this] { ++clicks; });
    auto mask = MakeImage("Mask", canvas, 0, 0, 800, 600);
    guide = mask->gameObject()->AddComponent<Guide>();
    permeate = mask->gameObject()->AddComponent<EventPermeate>();
    guide->target = buy->gameObject();
    guide->canvas = canvas;
    permeate->SetOnAction([this] { ++actions; });
    Frame();
  }

  engine::Vector4 Rect() const { return guide->material()->GetVector(Guide::RECT); }

  void Tap(engine::Vector2 point) {
    engine::InputSimulator::MouseDown(0, point);
    Frame(0.02);
    engine::InputSimulator::MouseUp(0, point);
    Frame(0.02);
  }

  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<engine::Button> buy;
  std::shared_ptr<Guide> guide;
  std::shared_ptr<EventPermeate> permeate;
  int clicks = 0;
  int actions = 0;
};

TEST_F(GuideTest, RectangularHoleStartsAtTargetSizePlusMarginAndRunsTheFactorFromTwoTowardsAHalf) {
  guide->Show();
  EXPECT_EQ(permeate->target, buy->gameObject());
  // The button's size plus 50 each way, at once.
  EXPECT_EQ(Rect(), engine::Vector4(250, 130, 0, 0));
  EXPECT_EQ(guide->material()->GetInt(Guide::IS_CIRCLE), 0);
  // The button's centre (200, 140) seen from the middle of the 800 by 600 canvas.
  EXPECT_EQ(guide->material()->GetVector(Guide::CENTER), engine::Vector4(-200, -160, 0, 0));
  EXPECT_FLOAT_EQ(guide->current(), 2);

  float previous = 2;
  int frames = 0;
  while (guide->current() != 0 && frames < 200) {
    Frame(0.05);
    ++frames;
    if (guide->current() == 0) break;
    const float factor = guide->current();
    EXPECT_LT(factor, previous) << "frame " << frames;
    EXPECT_GE(factor, 0.5f) << "frame " << frames;
    EXPECT_FLOAT_EQ(Rect().x, factor * 250);
    EXPECT_FLOAT_EQ(Rect().y, factor * 130);
    previous = factor;
  }
  EXPECT_EQ(guide->current(), 0) << "the animation settles";
  EXPECT_NEAR(Rect().x, 125, 0.01);
  EXPECT_NEAR(Rect().y, 65, 0.01);
  // Settled, the hole stays where it is.
  Frame(0.05);
  EXPECT_NEAR(Rect().x, 125, 0.01);
}

TEST_F(GuideTest, RoundHoleShrinksFromTheCircumscribedRadiusPlusAHundredToIt) {
  guide->isCircle = 1;
  guide->Show();
  const float radius = 0.5f * std::sqrt(200.0f * 200.0f + 80.0f * 80.0f);
  EXPECT_FLOAT_EQ(guide->material()->GetFloat(Guide::RADIUS), radius + 100);
  EXPECT_EQ(guide->material()->GetInt(Guide::IS_CIRCLE), 1);
  for (int i = 0; i < 200 && guide->current() != 0; ++i)
    Frame(0.05);
  EXPECT_EQ(guide->current(), 0);
  EXPECT_NEAR(guide->material()->GetFloat(Guide::RADIUS), radius, 0.01);
}

TEST_F(GuideTest, OneMaterialPerGuideMadeOnceAndGivenToTheMask) {
  guide->Show();
  auto first = guide->material();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->shader()->name(), Guide::MASK_SHADER);
  EXPECT_EQ(guide->GetComponent<engine::Image>()->material(), first);
  guide->Show();
  EXPECT_EQ(guide->material(), first);

  auto other = MakeImage("Mask2", canvas, 0, 0, 800, 600)->gameObject()->AddComponent<Guide>();
  other->target = buy->gameObject();
  other->canvas = canvas;
  other->Show();
  EXPECT_NE(other->material(), first);
}

TEST_F(GuideTest, TapsReachTheTargetOnlyThroughTheHole) {
  struct Case {
    const char* name;
    engine::Vector2 point;
    int clicks;
    int actions;
  };
  const Case cases[] = {
      // The label is hit first and the button's own image after it: the button still gets the tap.
      {"on the target's label", {150, 140}, 1, 1},
      {"on the target beside its label", {280, 170}, 1, 1},
      {"outside the target", {600, 450}, 0, 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    actions = 0;
    guide->Show();
    for (int i = 0; i < 200 && guide->current() != 0; ++i)
      Frame(0.05);
    ASSERT_EQ(guide->current(), 0);
    Tap(c.point);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(actions, c.actions) << c.name;
    if (c.clicks == 0) {
      // The miss replayed the animation from its beginning values (two frames ran since).
      EXPECT_GT(guide->current(), 0.5f) << c.name;
      EXPECT_GT(Rect().x, 125.5f) << c.name;
    }
  }
}

TEST_F(GuideTest, WordToCanvasPosMeasuresFromTheCanvasPivot) {
  EXPECT_EQ(Guide::WordToCanvasPos(*canvas, {400, 300, 0}), engine::Vector2(0, 0));
  EXPECT_EQ(Guide::WordToCanvasPos(*canvas, {0, 600, 7}), engine::Vector2(-400, 300));
}

TEST_F(GuideTest, ShowWithoutATargetIsRefused) {
  guide->target = nullptr;
  EXPECT_THROW(guide->Show(), engine::InvalidOperationException);
  EXPECT_EQ(guide->material(), nullptr);
}

}  // namespace
