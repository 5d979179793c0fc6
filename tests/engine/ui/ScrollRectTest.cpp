// The scroll view: a fling that slows by the deceleration rate, the elastic edge that gives and
// springs back, clamped and unrestricted edges, drags along the other axis handed to the scroll view
// above, and the scroll bars that follow the content and move it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ControlsFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

using namespace engine;

namespace {

class ScrollRectTest : public ControlsTest {
 protected:
  // A view over the screen rectangle (x, y, w, h) with a content of `contentSize`, its top-left
  // corner at the view's top-left corner (the list scrolled to its top).
  std::shared_ptr<ScrollRect> MakeView(const std::shared_ptr<Component>& parent, float x, float y, float w,
                                       float h, Vector2 contentSize) {
    auto view = MakeImage("View", parent, x, y, w, h)->gameObject();
    auto scroll = view->AddComponent<ScrollRect>();
    auto content = Place("Content", view->transform(), 0, h - contentSize.y, contentSize.x, contentSize.y);
    scroll->SetContent(Rect(content));
    return scroll;
  }
  std::shared_ptr<ScrollRect> MakeList(Vector2 contentSize = {200, 600}) {
    auto list = MakeView(MakeCanvas(), 100, 100, 200, 200, contentSize);
    list->SetHorizontal(false);
    return list;
  }
  static float ContentY(const std::shared_ptr<ScrollRect>& s) { return s->content()->anchoredPosition().y; }
  static float ContentX(const std::shared_ptr<ScrollRect>& s) { return s->content()->anchoredPosition().x; }

  // Presses at `from`, moves past the drag threshold, then drags by `by` in `steps` equal frames.
  void Drag(Vector2 from, Vector2 by, int steps) {
    Press(from);
    Vector2 start = from + by.normalized() * 20.0f;
    MoveTo(start);  // the drag begins here; the content follows from this point on
    for (int i = 1; i <= steps; ++i)
      MoveTo(start + by * (static_cast<float>(i) / static_cast<float>(steps)));
  }
};

TEST_F(ScrollRectTest, AFlungListSlowsByTheDecelerationRateAndStops) {
  auto list = MakeList();
  list->SetDecelerationRate(0.25f);  // half the speed left after each half second
  step = 0.5;
  Drag({200, 150}, {0, 100}, 2);  // 50 pixels per half second
  EXPECT_FLOAT_EQ(ContentY(list), -300);
  EXPECT_NEAR(list->velocity().y, 100, 1e-3);

  struct At {
    double time;  // seconds after the release
    float y;
  };
  // Each half second: the speed halves, then moves the content for that half second.
  const At expected[] = {{0.5, -275},      {1.0, -262.5},     {1.5, -256.25},    {2.0, -253.125},
                         {2.5, -251.5625}, {3.0, -250.78125}, {3.5, -250.78125}, {5.0, -250.78125}};
  InputSimulator::MouseUp(0, {200, 270});
  double elapsed = 0;
  for (const At& at : expected) {
    while (elapsed < at.time - 1e-9) {
      Frame(step);
      elapsed += step;
    }
    EXPECT_NEAR(ContentY(list), at.y, 1e-3) << "at " << at.time << " s";
  }
  EXPECT_EQ(list->velocity(), Vector2()) << "under one pixel per second it stops";
}

TEST_F(ScrollRectTest, PulledPastItsTopTheElasticListGivesLessThanThePointerAndSpringsBack) {
  auto list = MakeList();
  Drag({200, 250}, {0, -100}, 4);
  float pulled = ContentY(list) - -400;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100) << "the rubber band gives less than the pointer moved";
  InputSimulator::MouseUp(0, {200, 130});
  float previous = ContentY(list);
  for (int i = 0; i < 40; ++i) {
    Frame(0.05);
    EXPECT_GE(ContentY(list), previous) << "it returns without swinging back out, frame " << i;
    EXPECT_LE(ContentY(list), -400) << "nor past the edge, frame " << i;
    previous = ContentY(list);
  }
  EXPECT_NEAR(ContentY(list), -400, 0.01);
  EXPECT_EQ(list->velocity(), Vector2());
}

TEST_F(ScrollRectTest, AFlingIntoTheBottomEdgeOvershootsAndReturnsOnlyWhenElastic) {
  struct Case {
    ScrollRect::MovementType type;
    bool overshoots;
    bool returnsToTheEdge;
  };
  const Case cases[] = {
      {ScrollRect::MovementType::Elastic, true, true},
      {ScrollRect::MovementType::Clamped, false, true},
      {ScrollRect::MovementType::Unrestricted, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto list = MakeList();
    list->SetMovementType(c.type);
    list->SetDecelerationRate(0.001f);
    // 300 pixels up in 0.1 s leaves the bottom of the content 100 pixels short of the view's, and
    // moving at 3000 pixels a second.
    Drag({200, 110}, {0, 300}, 1);
    EXPECT_FLOAT_EQ(ContentY(list), -100);
    InputSimulator::MouseUp(0, {200, 430});
    float highest = ContentY(list);
    for (int i = 0; i < 60; ++i) {
      Frame(0.05);
      highest = std::max(highest, ContentY(list));
    }
    EXPECT_EQ(highest > 0.5f, c.overshoots) << "highest " << highest;
    if (c.returnsToTheEdge) {
      EXPECT_NEAR(ContentY(list), 0, 0.01);
    } else {
      EXPECT_GT(ContentY(list), 100);
    }
    EXPECT_EQ(list->velocity(), Vector2());
    GameObject::Destroy(list->transform()->root()->gameObject());
  }
}

TEST_F(ScrollRectTest, ADragAlongTheOtherAxisIsHandedToTheScrollViewAbove) {
  struct Case {
    const char* name;
    Vector2 by;
    float pagerX, listY;  // content positions after the release
  };
  const Case cases[] = {
      {"sideways", {-60, 5}, -60, -400},
      {"along the list", {5, 60}, 0, -340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A horizontal pager of 800 pixels in a 400-pixel view; its first page a vertical list.
    auto pager = MakeView(MakeCanvas(), 100, 100, 400, 200, {800, 200});
    pager->SetVertical(false);
    auto list = MakeView(pager->content(), 0, 0, 200, 200, {200, 600});
    list->SetHorizontal(false);
    for (auto& s : {pager, list})
      s->SetInertia(false);

    Drag({200, 150}, c.by, 2);
    EXPECT_TRUE(pager->dragging() != list->dragging()) << "exactly one of them takes the drag";
    Release(Vector2(200, 150) + c.by.normalized() * 20.0f + c.by);
    EXPECT_FALSE(pager->dragging()) << "the end of the drag reaches whichever took it";
    EXPECT_FALSE(list->dragging());
    EXPECT_NEAR(ContentX(pager), c.pagerX, 0.01);
    EXPECT_NEAR(ContentY(list), c.listY, 0.01);
    GameObject::Destroy(pager->transform()->root()->gameObject());
  }
}

TEST_F(ScrollRectTest, ScrollBarsShowTheVisibleShareAndMoveTheContent) {
  auto list = MakeList();
  auto barObject = MakeImage("Bar", list->transform()->root(), 320, 100, 20, 200)->gameObject();
  auto handle = Stretch("Handle", barObject);
  auto bar = barObject->AddComponent<Scrollbar>();
  bar->SetDirection(Scrollbar::Direction::BottomToTop);
  bar->SetHandleRect(Rect(handle));
  list->SetVerticalScrollbar(bar);
  std::vector<Vector2> positions;
  list->onValueChanged().AddListener([&](Vector2 p) { positions.push_back(p); });

  Frame();
  EXPECT_NEAR(bar->size(), 1.0f / 3, 1e-6);
  EXPECT_FLOAT_EQ(bar->value(), 1) << "a list at its top";
  engine::Rect shown = WorldRect(Rect(handle));
  EXPECT_NEAR(shown.yMin(), 300 - 200.0f / 3, 1e-3) << "the top third of the bar";
  EXPECT_NEAR(shown.yMax(), 300, 1e-3);

  bar->SetValue(0.25f);
  EXPECT_FLOAT_EQ(ContentY(list), -100);
  list->SetVerticalNormalizedPosition(0);
  Frame();
  EXPECT_FLOAT_EQ(ContentY(list), 0);
  EXPECT_FLOAT_EQ(bar->value(), 0);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), Vector2(0, 0));

  // A destroyed view leaves the bar working.
  GameObject::Destroy(list->gameObject());
  bar->SetValue(0.5f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
}

TEST_F(ScrollRectTest, TheWheelMovesTheContentByTheSensitivity) {
  auto list = MakeList();
  list->SetScrollSensitivity(10);
  list->SetMovementType(ScrollRect::MovementType::Clamped);
  InputSimulator::MoveMouse({200, 200});
  InputSimulator::Scroll({0, -3});  // towards the user: shows what is further down
  Frame();
  EXPECT_FLOAT_EQ(ContentY(list), -370);
  InputSimulator::Scroll({0, 50});
  Frame();
  EXPECT_FLOAT_EQ(ContentY(list), -400) << "clamped at the top";
}

}  // namespace
