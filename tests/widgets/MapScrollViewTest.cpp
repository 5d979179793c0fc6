// The map view: dragging within its limits, the slide after release slowing once per frame, and
// follower layers moving by their share of every move.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/UiFixture.h"
#include "widgets/MapScrollView.h"

namespace {

// Each test starts from a map at (0, 0) that may move 1000 units either way on both axes, with one
// follower at a share of 0.5. Tests that need narrower limits or a locked axis overwrite these
// public fields before dragging.
class MapScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    map = Place("Map", canvas, 0, 0, 2000, 1500)->AddComponent<MapScrollView>();
    map->Horizontal = true;
    map->Vertical = true;
    map->MinPos = {-1000, -1000};
    map->MaxPos = {1000, 1000};
    hills = Rect(Place("Hills", canvas, 0, 0, 2000, 600));
    map->Follows.push_back({hills->gameObject(), 0.5f});
    Frame();
    mapRect = Rect(map->gameObject());
  }

  // The cast is unchecked, so the object passed in must carry a RectTransform, as the UI objects
  // placed by this fixture do.
  static std::shared_ptr<engine::RectTransform> Rect(const std::shared_ptr<engine::GameObject>& go) {
    return std::static_pointer_cast<engine::RectTransform>(go->transform());
  }

  // A drag of the given per-event deltas; the last one is the release speed.
  void Drag(std::initializer_list<engine::Vector2> deltas) {
    // One event object serves the whole gesture. OnEndDrag therefore still sees the delta of the
    // last OnDrag, and that becomes the release speed.
    engine::PointerEventData data(eventSystem.get());
    map->OnBeginDrag(data);
    for (auto d : deltas) {
      data.delta = d;
      map->OnDrag(data);
    }
    map->OnEndDrag(data);
  }

  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<MapScrollView> map;
  std::shared_ptr<engine::RectTransform> mapRect;
  std::shared_ptr<engine::RectTransform> hills;
};

// The drag ends at 4 + 10 = 14. The first frame after release moves by the full last delta, 10,
// and the next ones by 8, 6.4 and so on, so friction applies after a step and not before it.
TEST_F(MapScrollViewTest, AFlickKeepsSlidingAndSlowsByTheFrictionEachFrameUntilBelowAHundredth) {
  EXPECT_EQ(map->Status, "End");
  Drag({{4, 0}, {10, 0}});
  // Status describes the gesture and not the motion: it already reads "End" here while the slide
  // is still to come.
  EXPECT_EQ(map->Status, "End");
  EXPECT_FLOAT_EQ(mapRect->anchoredPosition().x, 14);

  float expectedStep = 10;
  float x = 14;
  int frames = 0;
  while (expectedStep >= 0.01f) {
    Frame();
    ++frames;
    EXPECT_NEAR(mapRect->anchoredPosition().x - x, expectedStep, 1e-4) << "frame " << frames;
    // The next step is measured from the actual position, so rounding errors do not add up over
    // the 31 frames.
    x = mapRect->anchoredPosition().x;
    expectedStep *= 0.8f;
  }
  // 10 × 0.8^n falls below 0.01 after 31 frames; the slide then stops.
  EXPECT_EQ(frames, 31);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(mapRect->anchoredPosition().x, x);
  EXPECT_EQ(map->velocity(), engine::Vector2(0, 0));
  // Closed form of the same sum: 14 + 50 × (1 - 0.8^31) is about 63.95, just short of the 64 an
  // endless slide would reach.
  EXPECT_NEAR(x, 14 + 10 * (1 - std::pow(0.8, 31)) / 0.2, 1e-2);
}

// At the limit of 12, a release speed of 5 gives steps of 5 and 4, and the third, 3.2, would reach
// 12.2 but is cut to 12. With x limits of 30 and 30, the first drag event moves the map from 0 to
// 30, and the follower gets half of that actual move, 15, not half of the delta.
TEST_F(MapScrollViewTest, DragAxesLimitsAndFollowers) {
  struct Case {
    const char* name;
    bool horizontal, vertical;
    engine::Vector2 minPos, maxPos;
    engine::Vector2 drag;  // one drag event, also the release speed
    engine::Vector2 afterDrag;
    engine::Vector2 afterSlide;
  };
  // After release a speed s covers s / (1 - 0.8) = 5 s, less the part below the stopping speed.
  const Case cases[] = {
      {"free", true, true, {-1000, -1000}, {1000, 1000}, {10, 6}, {10, 6}, {60, 36}},
      {"not vertical: the drag ignores y, the slide does not",
       true,
       false,
       {-1000, -1000},
       {1000, 1000},
       {0, 5},
       {0, 0},
       {0, 25}},
      {"the slide stops at the limit", true, false, {-1000, -1000}, {1000, 12}, {0, 5}, {0, 0}, {0, 12}},
      {"equal limits on x never move", true, true, {30, -1000}, {30, 1000}, {10, 6}, {30, 6}, {30, 36}},
      {"crossed limits: the minimum wins", true, true, {50, -1000}, {20, 1000}, {10, 0}, {50, 0}, {50, 0}},
  };
  for (const Case& c : cases) {
    // Map and follower go back to zero together. The follower only adds up shares of moves, so the
    // half-way check below holds only if both start at the origin.
    mapRect->SetAnchoredPosition({0, 0});
    hills->SetAnchoredPosition({0, 0});
    map->Horizontal = c.horizontal;
    map->Vertical = c.vertical;
    map->MinPos = c.minPos;
    map->MaxPos = c.maxPos;
    Drag({c.drag});
    EXPECT_NEAR(mapRect->anchoredPosition().x, c.afterDrag.x, 1e-3) << c.name;
    EXPECT_NEAR(mapRect->anchoredPosition().y, c.afterDrag.y, 1e-3) << c.name;
    // Sixty frames outlast the slowest stop here, 31 frames for a speed of 10. The distance then
    // missing is five times the leftover speed, which is below 0.01, hence the tolerance of 0.05.
    for (int i = 0; i < 60; ++i)
      Frame();
    EXPECT_NEAR(mapRect->anchoredPosition().x, c.afterSlide.x, 0.05) << c.name;
    EXPECT_NEAR(mapRect->anchoredPosition().y, c.afterSlide.y, 0.05) << c.name;
    // The follower at 0.5 has moved half as far, drag and slide together.
    EXPECT_NEAR(hills->anchoredPosition().x, mapRect->anchoredPosition().x * 0.5f, 1e-3) << c.name;
    EXPECT_NEAR(hills->anchoredPosition().y, mapRect->anchoredPosition().y * 0.5f, 1e-3) << c.name;
  }
}

TEST_F(MapScrollViewTest, StatusFollowsTheDragPhase) {
  engine::PointerEventData data(eventSystem.get());
  map->OnBeginDrag(data);
  EXPECT_EQ(map->Status, "Begin");
  map->OnDrag(data);
  EXPECT_EQ(map->Status, "Drag");
  map->OnEndDrag(data);
  EXPECT_EQ(map->Status, "End");
}

// After one frame the map is at 10 + 10 = 20, and the next step would add 8. OnBeginDrag alone
// must cancel it, with no OnDrag in between.
TEST_F(MapScrollViewTest, APressStopsTheSlide) {
  Drag({{10, 0}});
  Frame();
  const float x = mapRect->anchoredPosition().x;
  engine::PointerEventData data(eventSystem.get());
  map->OnBeginDrag(data);
  Frame();
  EXPECT_FLOAT_EQ(mapRect->anchoredPosition().x, x);
}

TEST_F(MapScrollViewTest, DraggedThroughTheEventSystem) {
  // The map needs a graphic to be found under the pointer.
  map->gameObject()->AddComponent<engine::Image>();
  Frame();
  // A frame follows each input, so press, both moves and release are handled as separate steps.
  // Only the direction of the map's move and the follower's share are checked, not the exact
  // distance.
  engine::InputSimulator::MouseDown(0, {400, 300});
  Frame();
  engine::InputSimulator::MoveMouse({430, 300});
  Frame();
  engine::InputSimulator::MoveMouse({460, 300});
  Frame();
  EXPECT_EQ(map->Status, "Drag");
  EXPECT_GT(mapRect->anchoredPosition().x, 0);
  EXPECT_NEAR(hills->anchoredPosition().x, mapRect->anchoredPosition().x * 0.5f, 1e-3);
  engine::InputSimulator::MouseUp(0, {460, 300});
  Frame();
  EXPECT_EQ(map->Status, "End");
}

}  // namespace
