// The scroll bar: the handle placed by size and value for each direction, values snapped to steps,
// the handle dragged with the pointer and the track paging towards it.
#include <gtest/gtest.h>

#include <vector>

#include "ControlsFixture.h"
#include "engine/ui/Scrollbar.h"

using namespace engine;

namespace {

class ScrollbarTest : public ControlsTest {
 protected:
  // A bar over the screen rectangle with a sliding area filling it and a handle inside that.
  std::shared_ptr<Scrollbar> MakeBar(float x, float y, float w, float h, Scrollbar::Direction direction) {
    auto track = MakeImage("Scrollbar", MakeCanvas(), x, y, w, h)->gameObject();
    auto area = Stretch("Sliding Area", track);
    auto handle = Stretch("Handle", area->transform());
    handle->AddComponent<Image>();
    auto bar = track->AddComponent<Scrollbar>();
    bar->SetDirection(direction);
    bar->SetHandleRect(Rect(handle));
    return bar;
  }
};

TEST_F(ScrollbarTest, TheHandleSpansTheSizeAtTheValueForEachDirection) {
  struct Case {
    Scrollbar::Direction direction;
    engine::Rect handle;  // screen rectangle for size 0.5, value 0.25, on a 200x200 bar at (100, 100)
  };
  const Case cases[] = {
      {Scrollbar::Direction::LeftToRight, {125, 100, 100, 200}},
      {Scrollbar::Direction::RightToLeft, {175, 100, 100, 200}},
      {Scrollbar::Direction::BottomToTop, {100, 125, 200, 100}},
      {Scrollbar::Direction::TopToBottom, {100, 175, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    auto bar = MakeBar(100, 100, 200, 200, c.direction);
    bar->SetSize(0.5f);
    bar->SetValue(0.25f);
    EXPECT_EQ(WorldRect(bar->handleRect()), c.handle);
    GameObject::Destroy(bar->transform()->root()->gameObject());
  }
}

TEST_F(ScrollbarTest, StepsSnapTheValueAndOnlyChangesAreReported) {
  auto bar = MakeBar(100, 100, 200, 20, Scrollbar::Direction::LeftToRight);
  std::vector<float> reported;
  bar->onValueChanged().AddListener([&](float v) { reported.push_back(v); });
  bar->SetNumberOfSteps(5);
  struct Case {
    float set, value;
  };
  const Case cases[] = {{0.3f, 0.25f}, {0.35f, 0.25f}, {0.4f, 0.5f}, {1.7f, 1}, {-2, 0}};
  for (const Case& c : cases) {
    bar->SetValue(c.set);
    EXPECT_FLOAT_EQ(bar->value(), c.value) << "set " << c.set;
  }
  EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.5f, 1, 0}));
  bar->SetValueWithoutNotify(0.75f);
  EXPECT_EQ(reported.size(), 4u);
  EXPECT_FLOAT_EQ(bar->value(), 0.75f);
}

TEST_F(ScrollbarTest, TheHandleFollowsADragAndTheTrackPagesTowardsThePress) {
  auto bar = MakeBar(100, 100, 200, 20, Scrollbar::Direction::LeftToRight);
  bar->SetSize(0.25f);  // a 50-pixel handle with 150 pixels to travel
  // Taken 10 pixels into the handle and dragged 75 pixels: half way.
  Press({110, 110});
  MoveTo({185, 110});
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  MoveTo({400, 110});
  EXPECT_FLOAT_EQ(bar->value(), 1);
  Release({400, 110});

  bar->SetValue(0);
  Click({280, 110});  // right of the handle: one handle's length of value towards the press
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  bar->SetValue(1);
  Click({120, 110});
  EXPECT_FLOAT_EQ(bar->value(), 0.75f);
}

}  // namespace
