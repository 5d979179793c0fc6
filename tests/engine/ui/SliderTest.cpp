// The slider: value kept in range and whole, fill and handle placed from the value, and the value
// following a synthetic pointer pressed and dragged along the track.
#include <gtest/gtest.h>

#include <vector>

#include "ControlsFixture.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class SliderTest : public ControlsTest {
 protected:
  // A slider over the screen rectangle (x, y, w, h) built as scenes build one: a background image,
  // a fill inside a fill area and a 20x20 handle inside a handle area, both areas the whole track.
  std::shared_ptr<Slider> MakeSlider(float x, float y, float w, float h) {
    auto canvas = MakeCanvas();
    auto background = MakeImage("Slider", canvas, x, y, w, h);
    auto slider = background->gameObject()->AddComponent<Slider>();
    auto fillArea = Stretch("Fill Area", background);
    auto fill = Stretch("Fill", fillArea->transform());
    fill->AddComponent<Image>();
    auto handleArea = Stretch("Handle Slide Area", background);
    auto handle = engine::GameObject::CreateWithRectTransform("Handle", handleArea->transform());
    Rect(handle)->SetSizeDelta({20, 20});
    handle->AddComponent<Image>();
    slider->SetFillRect(Rect(fill));
    slider->SetHandleRect(Rect(handle));
    return slider;
  }
  static Vector2 Centre(const engine::Rect& r) { return r.center(); }
};

TEST_F(SliderTest, DraggedAcrossItsTrackItReportsWholeValuesAndClampsAtBothEnds) {
  auto slider = MakeSlider(100, 100, 200, 20);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> reported;
  slider->onValueChanged().AddListener([&](float v) { reported.push_back(v); });

  struct Step {
    float x;
    float value;
  };
  // 20 pixels of track per unit; halves round away from zero.
  const Step drag[] = {{135, 2},  {170, 4},  {205, 5}, {240, 7}, {275, 9},
                       {310, 10}, {420, 10}, {250, 8}, {40, 0}};
  Press({100, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0);
  for (const Step& s : drag) {
    MoveTo({s.x, 160});  // off the track vertically: the drag still follows the pointer
    EXPECT_FLOAT_EQ(slider->value(), s.value) << "pointer at x " << s.x;
  }
  Release({40, 160});
  EXPECT_EQ(reported, (std::vector<float>{2, 4, 5, 7, 9, 10, 8, 0}))
      << "one event per change, none when clamped";
}

TEST_F(SliderTest, PressingTheTrackJumpsButTakingTheHandleDoesNot) {
  auto slider = MakeSlider(100, 100, 200, 20);
  Press({250, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  Release({250, 110});
  // The handle is centred on 250; taken 6 pixels right of its centre, it keeps that grip.
  Press({256, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  MoveTo({216, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.55f);
  Release({216, 110});

  slider->SetInteractable(false);
  Press({120, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0.55f) << "a disabled slider ignores the pointer";
}

TEST_F(SliderTest, FillAndHandleArePlacedFromTheValueForEachDirection) {
  struct Case {
    Slider::Direction direction;
    engine::Rect fill;  // screen rectangle
    Vector2 handle;     // handle centre
    float pressed;      // value after a press at (150, 150)
  };
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {100, 100, 50, 200}, {150, 200}, 0.25f},
      {Slider::Direction::RightToLeft, {250, 100, 50, 200}, {250, 200}, 0.75f},
      {Slider::Direction::BottomToTop, {100, 100, 200, 50}, {200, 150}, 0.25f},
      {Slider::Direction::TopToBottom, {100, 250, 200, 50}, {200, 250}, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    auto slider = MakeSlider(100, 100, 200, 200);
    slider->SetDirection(c.direction);
    slider->SetValue(0.25f);
    EXPECT_EQ(WorldRect(slider->fillRect()), c.fill);
    EXPECT_EQ(Centre(WorldRect(slider->handleRect())), c.handle);

    slider->SetValue(1);  // the handle out of the way of the press
    Press({150, 150});
    EXPECT_FLOAT_EQ(slider->value(), c.pressed);
    Release({150, 150});
    GameObject::Destroy(slider->transform()->root()->gameObject());
  }
}

TEST_F(SliderTest, TheValueStaysInRangeAndWholeWhateverSetsIt) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float value;
    float normalized;
  };
  const Case cases[] = {
      {0, 1, false, 0.3f, 0.3f, 0.3f},    {0, 1, false, 2, 1, 1},      {0, 1, false, -1, 0, 0},
      {1, 100, true, 2.6f, 3, 2.0f / 99}, {1, 100, true, 250, 100, 1}, {5, 5, false, 7, 5, 0},
      {-10, 10, true, -3.4f, -3, 0.35f},
  };
  for (const Case& c : cases) {
    auto slider = MakeSlider(100, 100, 200, 20);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value) << c.min << ".." << c.max << " set " << c.set;
    EXPECT_NEAR(slider->normalizedValue(), c.normalized, 1e-6) << c.min << ".." << c.max << " set " << c.set;
    GameObject::Destroy(slider->transform()->root()->gameObject());
  }
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndSaysSoButQuietSetsDoNot) {
  auto slider = MakeSlider(100, 100, 200, 20);
  slider->SetMaxValue(10);
  std::vector<float> reported;
  slider->onValueChanged().AddListener([&](float v) { reported.push_back(v); });
  slider->SetValueWithoutNotify(8);
  EXPECT_FLOAT_EQ(slider->value(), 8);
  slider->SetMaxValue(5);
  slider->SetValue(5);
  slider->SetMinValue(5);
  EXPECT_EQ(reported, (std::vector<float>{5}));
  EXPECT_EQ(Centre(WorldRect(slider->handleRect())), Vector2(100, 110))
      << "an empty range puts the handle at the start";
}

}  // namespace
