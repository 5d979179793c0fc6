// The scroll watcher driven by real drags on a scroll view (positions, the pull beyond the top and
// the state that silences it), and the scroll bar adapter's sizes frame by frame.
#include "ListsFixture.h"
#include "binding/lists/ScrollBarAdapter.h"
#include "binding/lists/ScrollListAdapter.h"
#include "binding/lists/ScrollListStateAdapter.h"
#include "engine/ui/Scrollbar.h"

namespace {

using Reports = std::vector<std::string>;

class ScrollWatcher : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    view = MakeScrollView(300);  // the view covers screen y 50 to 350
    view.content->SetSizeDelta({0, 1000});
    view.content->SetAnchoredPosition({0, 40});
    watcher = view.content->gameObject()->AddComponent<ScrollListAdapter>();
    watcher->SetOnAction([this](std::string text) { reports.push_back(std::move(text)); });
    auto stateObject = engine::GameObject::Create("State");
    state = stateObject->AddComponent<ScrollListStateAdapter>();
    state->Target = watcher;
    Frame(step);
  }
  // Presses at screen y `from`, drags past the threshold and then by `by` in three frames, releases.
  void Pull(float from, float by) {
    Press({300, from});
    const float start = from + (by < 0 ? -20.0f : 20.0f);
    MoveTo({300, start});
    for (int i = 1; i <= 3; ++i)
      MoveTo({300, start + by * static_cast<float>(i) / 3});
    Release({300, start + by});
  }

  ScrollView view;
  std::shared_ptr<ScrollListAdapter> watcher;
  std::shared_ptr<ScrollListStateAdapter> state;
  Reports reports;
};

TEST_F(ScrollWatcher, StartsAtTheTopAndReportsMovesOfMoreThanFiveUnits) {
  EXPECT_FLOAT_EQ(view.content->anchoredPosition().y, 0);
  for (float y : {3.0f, 5.0f, 12.5f, 16.0f, 18.0f, 250.0f, 246.0f})
    ScrollTo(view, y);
  EXPECT_EQ(reports, (Reports{"12.5", "18", "250"}));
}

TEST_F(ScrollWatcher, APullBeyondTheTopReportsUpOnlyInStateOne) {
  struct Case {
    const char* state;
    float pull;  // pointer travel after the drag threshold (down is negative)
    bool up;
  };
  const Case cases[] = {
      {"1", -150, true},
      {"0", -150, false},  // the view-model is busy refreshing
      {"1", -90, false},   // not far enough
      {"1", 150, false},   // pushed up, not pulled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("state ") + c.state + ", pull " + std::to_string(c.pull));
    state->SetValue(c.state);
    ScrollTo(view, 0);
    reports.clear();
    Pull(200, c.pull);
    EXPECT_FLOAT_EQ(view.content->anchoredPosition().y, c.pull) << "the drag reached the scroll view";
    const bool up = !reports.empty() && reports.back() == "up";
    EXPECT_EQ(up, c.up);
  }
}

class ScrollBarTween : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    auto canvas = MakeCanvas();
    auto barObject = MakeImage("Bar", canvas, 0, 0, 200, 20)->gameObject();
    bar = barObject->AddComponent<engine::Scrollbar>();
    auto handle = Stretch("Handle", barObject);
    handle->AddComponent<engine::Image>();
    bar->SetHandleRect(Rect(handle));
    adapter = barObject->AddComponent<ScrollBarAdapter>();
    play = engine::GameObject::Create("Play");
    adapter->Play = play;
    Frame(0.25);  // frame times stay exact in binary, so four frames of 0.25 s make the delay
  }
  bool HandleShown() const { return bar->handleRect()->gameObject()->activeSelf(); }

  std::shared_ptr<engine::Scrollbar> bar;
  std::shared_ptr<ScrollBarAdapter> adapter;
  std::shared_ptr<engine::GameObject> play;
};

TEST_F(ScrollBarTween, RunsForwardsOverTheDelayAndWrapsWhenGoingDown) {
  struct Case {
    float from, to;
    bool play;
    std::vector<float> sizes;  // after each frame of 0.25 s, the last at the delay of 1 s
    bool handle;
  };
  const Case cases[] = {
      {0.8f, 0.3f, true, {0.92525f, 0.0505f, 0.17575f, 0.301f}, true},  // up through full, then wraps
      {0.2f, 0.6f, true, {0.3f, 0.4f, 0.5f, 0.6f}, true},
      {0.8f, 0.3f, false, {0.3f, 0.3f}, true},                        // without the switch: at once
      {0.5f, 0.005f, false, {0, 0}, false},                           // an empty bar hides its handle
      {0.5f, 0.004f, true, {0.62625f, 0.7525f, 0.87875f, 0}, false},  // ends at 1.005 - 1, then empties
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + (c.play ? " with Play" : ""));
    play->SetActive(c.play);
    bar->SetSize(c.from);
    adapter->SetValue(c.to);
    EXPECT_TRUE(HandleShown() || !c.play);
    for (float size : c.sizes) {
      Frame(0.25);
      EXPECT_NEAR(bar->size(), size, 1e-4);
    }
    EXPECT_FALSE(adapter->tweening());
    EXPECT_EQ(HandleShown(), c.handle);
  }
}

TEST_F(ScrollBarTween, ANewValueReplacesTheRunningTween) {
  bar->SetSize(0.2f);
  adapter->SetValue(1.0f);
  Frame(0.25);
  Frame(0.25);
  ASSERT_NEAR(bar->size(), 0.6f, 1e-4);
  adapter->SetValue(0.8f);  // from 0.6 on, a whole delay again
  for (float size : {0.65f, 0.7f, 0.75f, 0.8f}) {
    Frame(0.25);
    EXPECT_NEAR(bar->size(), size, 1e-4);
  }
  EXPECT_FALSE(adapter->tweening());
}

}  // namespace
