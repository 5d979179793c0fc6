// The chat list's window over a synthetic host: records and placement of measured entries, following
// the newest entry with its tween, history inserted above without moving what is on screen, the
// pull past the top and the bound on item views.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "binding/chat/ChatListLayout.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Morvel::ChatListGeometry;
using Morvel::ChatListLayout;

// The content's children as the rows they show, with their positions, and the content's geometry.
class FakeHost : public Morvel::ChatListHost {
 public:
  // Tests replace this between writes to give history rows and current rows different heights. It
  // must be set before the write that measures those rows.
  std::function<float(int row)> height = [](int) { return 90.0f; };
  // Entry i here and entry i of positions describe the same child, so each operation that reorders
  // one reorders the other. Negative rows are history: entry n is row -1 - n, so entry 4 is row
  // -5.
  std::vector<int> rows;
  std::vector<Vector2> positions;
  // A larger value moves the content up and shows later rows. A negative one means the list is
  // pulled down past its top.
  float y = 0;
  float contentHeight = 0;
  bool active = true;
  int created = 0;
  int spareMeasures = 0;
  std::map<int, int> measuredTimes;  // row -> measurements

  // History rows go in front and current rows at the end, which keeps the children in top to
  // bottom order. A new child has no useful position until Place is called for it.
  float CreateItem(int row) override {
    ++created;
    ++measuredTimes[row];
    if (row < 0) {
      rows.insert(rows.begin(), row);
      positions.insert(positions.begin(), Vector2());
    } else {
      rows.push_back(row);
      positions.push_back(Vector2());
    }
    return height(row);
  }
  // The spare item is not a child, so measuring on it leaves the rows untouched and shows only in
  // the counters.
  float MeasureOnSpare(int row) override {
    ++spareMeasures;
    ++measuredTimes[row];
    return height(row);
  }
  int childCount() const override { return static_cast<int>(rows.size()); }
  void Place(int child, Vector2 p) override { positions[static_cast<size_t>(child)] = p; }
  void Rebind(int child, int row) override { rows[static_cast<size_t>(child)] = row; }
  // Rotates left by one, so rows 33, 34, 35 become 34, 35, 33. The moved child still carries its
  // old row until Rebind. At least one child must exist.
  void MoveFirstToLast() override {
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    std::rotate(positions.begin(), positions.begin() + 1, positions.end());
  }
  // Rotating through reverse iterators shifts right by one, so rows 33, 34, 35 become 35, 33, 34.
  void MoveLastToFirst() override {
    std::rotate(rows.rbegin(), rows.rbegin() + 1, rows.rend());
    std::rotate(positions.rbegin(), positions.rbegin() + 1, positions.rend());
  }
  float contentY() const override { return y; }
  void SetContentY(float value) override { y = value; }
  void SetContentHeight(float value) override { contentHeight = value; }
  bool activeInHierarchy() const override { return active; }

  // Rows shown from top to bottom, and each child's screen offset from the viewport's top.
  std::vector<int> Rows() const { return rows; }
  // Keyed by row and not by child, so two snapshots stay comparable after children have been
  // recycled.
  std::map<int, float> ScreenY() const {
    std::map<int, float> out;
    for (size_t i = 0; i < rows.size(); ++i)
      out[rows[i]] = y + positions[i].y;
    return out;
  }
};

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i)
    out.push_back(i);
  return out;
}

// Viewport 600, template 90 and gap 10: pitch 100, R = 6 + 1.
const ChatListGeometry GEOMETRY{600, 90, {5, 10}, {8, 4}};

TEST(ChatListLayout, FirstEntriesAreMeasuredRecordedAndPlacedWithoutATween) {
  FakeHost host;
  const float heights[] = {50, 120, 80};
  host.height = [&](int row) { return heights[row]; };
  ChatListLayout list(host, GEOMETRY);
  EXPECT_EQ(list.windowSize(), 7);
  list.SetCurrentCount(3);
  ASSERT_EQ(list.current().size(), 3u);
  // A record holds x, the lower edge of the entry's slot, and the slot's height including the gap
  // of 10. Heights 50, 120 and 80 make slots of 60, 130 and 90, so the edges add up to -60, -190
  // and -280.
  EXPECT_EQ(list.current()[0], Vector3(5, -60, 60));
  EXPECT_EQ(list.current()[1], Vector3(5, -190, 130));
  EXPECT_EQ(list.current()[2], Vector3(5, -280, 90));
  EXPECT_EQ(list.currentHeight(), 280);
  EXPECT_EQ(host.positions, (std::vector<Vector2>{{5, -68}, {5, -198}, {5, -288}})) << "less the top padding";
  EXPECT_EQ(host.Rows(), Range(0, 2));
  EXPECT_EQ(host.contentHeight, 280 + 8 + 4);
  EXPECT_FALSE(list.tweening());
  EXPECT_EQ(host.y, 0) << "a short list stays at its top";
  EXPECT_EQ(list.bottomRow(), 2);
}

TEST(ChatListLayout, AnEmptyListOnlySizesTheContentToTheViewport) {
  FakeHost host;
  ChatListLayout list(host, GEOMETRY);
  list.SetCurrentCount(0);
  // Only the empty list takes the viewport's height. The three entries of the test above give a
  // content of 292, which is below 600.
  EXPECT_EQ(host.contentHeight, 600);
  EXPECT_EQ(host.created + host.spareMeasures, 0);
}

class ChatListFortyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetCurrentCount(40);
    // The offset 3408 puts the last slot's lower edge on the viewport's bottom, leaving the bottom
    // padding of 4 out. Rows 34 to 39 fill the 600 units, and row 33 is the extra one above them.
    ASSERT_EQ(host.y, 4000 + 8 - 600) << "the first batch jumps to the newest";
    ASSERT_EQ(host.Rows(), Range(33, 39));
  }
  FakeHost host;
  // Declared after the host because it is constructed from it.
  ChatListLayout list{host, GEOMETRY};
};

TEST_F(ChatListFortyTest, AppendingAtTheBottomMovesTheWindowAndTweensOverAFifthOfASecond) {
  // The target is 4200 + 8 - 600 = 3608. The rows are rebound at once, while the content's offset
  // covers the 200 units over time.
  list.SetCurrentCount(42);
  EXPECT_EQ(host.Rows(), Range(35, 41)) << "down by two rows, children recycled";
  EXPECT_EQ(list.bottomRow(), 41);
  EXPECT_EQ(host.contentHeight, 4200 + 12);
  ASSERT_TRUE(list.tweening());
  list.AdvanceTween(0.1f);
  EXPECT_FLOAT_EQ(host.y, 3408 + 100) << "halfway";
  list.AdvanceTween(0.1f);
  EXPECT_FLOAT_EQ(host.y, 3608);
  EXPECT_FALSE(list.tweening());
  EXPECT_EQ(host.childCount(), 7);
}

TEST_F(ChatListFortyTest, EntriesArrivingFasterThanTheTweenKeepFollowing) {
  // Two entries a frame, each frame half the tween, and the scroll view reporting every move: half
  // way the viewport's bottom edge is still on the row before the newest, which must not count as
  // having scrolled up.
  for (int n = 42; n <= 50; n += 2) {
    list.SetCurrentCount(n);
    list.AdvanceTween(0.1f);
    list.OnScroll();
  }
  // The write of 50 entries set the target 4408 and has had only half of its 0.2 seconds.
  EXPECT_TRUE(list.tweening());
  list.AdvanceTween(0.1f);
  list.OnScroll();
  EXPECT_FLOAT_EQ(host.y, 5000 + 8 - 600);
  EXPECT_EQ(list.bottomRow(), 49);
  EXPECT_EQ(host.Rows(), Range(43, 49));
}

TEST_F(ChatListFortyTest, HistoryWrittenDuringAFollowKeepsTheFollowOnTheNewest) {
  // The follow aims at 3508 and stands at 3458 after half its time. The history then adds 400 to
  // the offset and to the target alike. With only the offset moved, the tween would pull the list
  // back to 3508.
  list.SetCurrentCount(41);
  list.AdvanceTween(0.1f);
  host.height = [](int row) { return row < 0 ? 70.0f : 90.0f; };
  list.SetHistoryCount(5);  // 5 x 80 above
  list.AdvanceTween(0.1f);
  list.OnScroll();
  EXPECT_FALSE(list.tweening());
  EXPECT_FLOAT_EQ(host.y, 4100 + 400 + 8 - 600) << "the newest entry's bottom at the viewport's bottom";
  EXPECT_EQ(list.bottomRow(), 40);
}

TEST_F(ChatListFortyTest, AHiddenListJumpsToTheNewest) {
  // An inactive list goes straight to 4100 + 8 - 600 = 3508 within the write and starts no tween.
  host.active = false;
  list.SetCurrentCount(41);
  EXPECT_FALSE(list.tweening());
  EXPECT_EQ(host.y, 3508);
}

TEST_F(ChatListFortyTest, AppendingWhileScrolledUpOnlyGrowsTheContent) {
  // Row 10 covers [-1100, -1000) in section coordinates; put the viewport's bottom edge at -1050.
  host.y = 1050 - 600 + 8;
  list.OnScroll();
  ASSERT_EQ(list.bottomRow(), 10);
  ASSERT_EQ(host.Rows(), Range(4, 10));
  // Taken after OnScroll, which has already rebound the children to rows 4 to 10.
  auto screen = host.ScreenY();
  list.SetCurrentCount(42);
  EXPECT_EQ(host.contentHeight, 4200 + 12);
  EXPECT_EQ(host.Rows(), Range(4, 10));
  EXPECT_EQ(host.ScreenY(), screen);
  EXPECT_FALSE(list.tweening());
  EXPECT_EQ(list.bottomRow(), 10);
}

TEST_F(ChatListFortyTest, HistoryWrittenAboveKeepsTheVisibleEntriesInPlace) {
  auto screen = host.ScreenY();
  host.height = [](int row) { return row < 0 ? 40.0f : 90.0f; };
  list.SetHistoryCount(5);
  EXPECT_EQ(list.historyHeight(), 250);
  EXPECT_EQ(host.y, 3408 + 250) << "the content moves up by what was inserted";
  EXPECT_EQ(host.contentHeight, 4000 + 250 + 12);
  EXPECT_EQ(host.Rows(), Range(33, 39));
  // The current rows sit 250 lower in the content and the offset is 250 larger, so the two cancel
  // out. Row 39 stays at -4258 + 3658 = -600.
  EXPECT_EQ(host.ScreenY(), screen);
  EXPECT_EQ(host.created, 7) << "history beyond the window is measured on the spare item";

  // Scrolling to the very top walks across the boundary into the history rows.
  // The viewport's bottom edge at section 210: inside history entry 4's [200, 250).
  host.y = -(210 + 600 - 250 - 8);
  // The offset is -552, so the viewport's bottom lies 48 below the content's top, or 40 below the
  // padding. Counted up from the lower end of the 250 units of history, that is 210.
  list.OnScroll();
  EXPECT_EQ(list.bottomRow(), -5);
}

TEST(ChatListLayout, HistoryOnAShortListGetsWindowItemsAboveTheCurrentOnes) {
  FakeHost host;
  ChatListLayout list(host, GEOMETRY);
  list.SetCurrentCount(2);
  // Two current rows leave five of the window's seven places free, and the five history entries
  // fill them with real items.
  list.SetHistoryCount(5);
  EXPECT_EQ(host.Rows(), (std::vector<int>{-5, -4, -3, -2, -1, 0, 1})) << "highest history index on top";
  EXPECT_EQ(host.childCount(), list.windowSize());
  // The content from its top: padding, history 4..0, then current 0 and 1.
  EXPECT_EQ(host.positions.front(), Vector2(5, -100 - 8));
  EXPECT_EQ(host.positions.back(), Vector2(5, -700 - 8));
}

TEST(ChatListLayout, EmptyOrShorterWritesChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(ChatListLayout&)> write;
  };
  const std::vector<Case> cases = {
      {"an empty history", [](ChatListLayout& l) { l.SetHistoryCount(0); }},
      {"a shorter current array", [](ChatListLayout& l) { l.SetCurrentCount(2); }},
      {"the same current array", [](ChatListLayout& l) { l.SetCurrentCount(3); }},
      {"an empty current array", [](ChatListLayout& l) { l.SetCurrentCount(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    ChatListLayout list(host, GEOMETRY);
    list.SetCurrentCount(3);
    // An arbitrary offset that no placement would produce, so a write that jumps or restarts
    // following would show.
    host.y = 17;
    const float height = host.contentHeight;
    c.write(list);
    EXPECT_EQ(host.Rows(), Range(0, 2));
    EXPECT_EQ(host.y, 17);
    EXPECT_EQ(host.contentHeight, height);
    // These three measurements come from the first write, so the second one measured nothing.
    EXPECT_EQ(host.created + host.spareMeasures, 3);
  }
}

// The limit is exclusive: -30 does not raise the pull and -40 does, provided there is a loading
// indicator. No entries are needed for this.
TEST(ChatListLayout, ThePullPastTheTopNeedsThirtyUnitsAndALoadingIndicator) {
  struct Case {
    float y;
    bool loading;
    bool raised;
  };
  for (const Case& c : {Case{-40, true, true}, Case{-40, false, false}, Case{-20, true, false},
                        Case{-30, true, false}, Case{100, true, false}}) {
    SCOPED_TRACE(c.y);
    FakeHost host;
    ChatListLayout list(host, GEOMETRY);
    host.y = c.y;
    EXPECT_EQ(list.PulledPastTop(c.loading), c.raised);
  }
}

TEST(ChatListLayout, AThousandEntriesOnePerFrameKeepAtMostRViewsAndMeasureEachOnce) {
  FakeHost host;
  // Slots run through 40, 60, 80, 100 and 120 with the gap included, 400 for five rows, so the
  // thousand entries add up to 80000.
  host.height = [](int row) { return 30.0f + static_cast<float>(row % 5) * 20; };
  ChatListLayout list(host, GEOMETRY);
  for (int n = 1; n <= 1000; ++n) {
    list.SetCurrentCount(n);
    list.AdvanceTween(1.0f / 60);
  }
  EXPECT_LE(host.childCount(), list.windowSize());
  EXPECT_EQ(host.created + host.spareMeasures, 1000);
  for (const auto& [row, times] : host.measuredTimes)
    ASSERT_EQ(times, 1) << "row " << row;
  EXPECT_EQ(list.bottomRow(), 999);
  EXPECT_EQ(host.Rows(), Range(993, 999)) << "the newest at the bottom";
  // Twelve frames of a sixtieth make up the tween's 0.2 seconds. The loop above already gave the
  // last tween one frame, which leaves room for rounding.
  for (int frame = 0; frame < 12; ++frame)
    list.AdvanceTween(1.0f / 60);
  EXPECT_FLOAT_EQ(host.y, list.currentHeight() + 8 - 600) << "the last tween ended at the newest";
}

}  // namespace
