// The chat list on a real scroll view, bound through the demo's binding module: entries measured
// once by the height their item takes when bound, the window following the newest entry with its
// tween, appending while scrolled up, history stacked above without moving what is on screen, the
// pull beyond the top, and the bound on item views over a long feed.
#include <gtest/gtest.h>

#include "../lists/ListsFixture.h"
#include "binding/chat/ChatComponents.h"
#include "binding/chat/ChatEventAdapter.h"
#include "binding/chat/ChatHistroyDataAdapter.h"
#include "binding/chat/ChatLoopListAdapter.h"
#include "binding/chat/Chat_lua.h"

using listprobes::NameLabel;

namespace {

// Sizes its item as the entry asks: the stand-in for text that wraps to a height of its own.
class HeightProbe : public Morvel::AdapterBase, public Morvel::DataConsumerT<float> {
 public:
  std::string TypeName() const override { return "HeightProbe"; }
  // Runs while an entry is being bound, so the item already has its new height when the list reads
  // it. The width is kept, and the cast relies on the template having a rectTransform.
  void SetValue(float value) override {
    auto rect = std::static_pointer_cast<engine::RectTransform>(transform());
    rect->SetSizeDelta({rect->sizeDelta().x, value});
  }
};

// Lets the binding write Value from Lua through SetValue. The getter returns an empty value
// because the probe keeps no copy of the height, and Base makes the AdapterBase members available
// as well.
void RegisterHeightProbeLua(lua_State* L) {
  lua::Class<HeightProbe>(L, "Test.HeightProbe")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const HeightProbe&) { return lua::Value(); },
          [](HeightProbe& a, float v) { a.SetValue(v); });
}

class ChatList : public ListsTest {
 protected:
  // The component types are registered before Build parses its item template, which refers to
  // HeightProbe by name.
  void SetUp() override {
    ListsTest::SetUp();
    RegisterChatComponents();
    engine::ComponentRegistry::Register<HeightProbe>("HeightProbe");
    // The view-model behind these tests. New entries are numbered from the list's length, so after
    // forty the next one is m41. A batch carries the existing entry objects over into the new
    // list. onChat counts its calls and keeps the argument, which is what the pull test reads
    // back.
    modules["ChatVM"] = R"(
      local morvel = require 'morvel'
      local vm = morvel.observable { list = morvel.list {}, history = morvel.list {}, pulls = 0 }
      function vm:onChat(what) self.pulls = self.pulls + 1; self.said = what end
      -- Posts one entry per write; a batch of more than one replaces the list in one write.
      function vm:post(height, n)
        local function entry(k) return morvel.observable { text = 'm' .. k, height = height } end
        if n == 1 then return self.list:add(entry(#self.list + 1)) end
        local items = {}
        for k = 1, #self.list do items[k] = self.list[k] end
        for k = #items + 1, #items + n do items[k] = entry(k) end
        self.list = morvel.list(items)
      end
      return vm)";
  }
  void AddTestRegistrations() override {
    lua::Vm::AddRegistration(&RegisterChatLua);
    lua::Vm::AddRegistration(&RegisterHeightProbeLua);
  }
  // Releases these references before the base teardown. Left alone, they would last until the
  // fixture's members are destroyed, which happens after TearDown.
  void TearDown() override {
    list.reset();
    context.reset();
    root.reset();
    ListsTest::TearDown();
  }

  // Viewport 600, template 380 x 90, gap 10 (R 7), 15 from the left, padding 20 above and 30 below.
  void Build(bool loading = true) {
    view = MakeScrollView(600);
    auto content = view.content->gameObject();
    events = content->AddComponent<ChatEventAdapter>();
    events->BindTo = "onChat";
    list = content->AddComponent<ChatLoopListAdapter>();
    list->Item = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(R"({
      "name": "Entry", "rectTransform": {"sizeDelta": [380, 90]},
      "components": [{"type": "NameLabel", "fields": {"BindTo": "text"}},
                     {"type": "HeightProbe", "fields": {"BindTo": "height"}}]})"));
    list->SpacingSize = {15, 10};
    list->PaddingSize = {20, 30};
    list->BindTo = "list";
    list->luaVM = "ChatVM";
    // Connects the pull to the view-model: the list reports to this event adapter, whose BindTo
    // leads to onChat.
    list->Target = events;
    if (loading) {
      loadingObject = engine::GameObject::CreateWithRectTransform("Loading", view.scroll->transform());
      list->Loading = loadingObject;
    }
    history = content->AddComponent<ChatHistroyDataAdapter>();
    history->BindTo = "history";
    history->Target = list;
    root = engine::GameObject::Create("ChatView");
    view.scroll->transform()->root()->SetParent(root->transform(), false);
    context = ContextManager::Get("ChatVM");
    // Attaching comes last because it binds the tree as it stands: the adapters need their paths,
    // targets and item template by then. The frame after it lets the view settle before a test
    // writes data.
    context->Attach(root);
    Frame(step);
  }

  void Post(float height, int n = 1) {
    Run("require('ChatVM'):post(" + std::to_string(height) + ", " + std::to_string(n) + ")");
  }
  // Writes `n` history entries of `height` at once, named "h1".."hn" (h1 nearest the current ones).
  void WriteHistory(float height, int n) {
    // Replaces the whole history in a single write, so the adapter receives the entries as one
    // batch.
    Run("local morvel = require 'morvel'; local items = {}\n"
        "for k = 1, " +
        std::to_string(n) +
        " do items[k] = morvel.observable { text = 'h' .. k, height = " + std::to_string(height) +
        " } end\n"
        "require('ChatVM').history = morvel.list(items)");
  }

  std::shared_ptr<engine::GameObject> Child(int j) const { return view.content->GetChild(j)->gameObject(); }
  // Item views are reused for other entries, so a label may have shown several texts; the last one
  // is the current.
  std::string Shown(int j) const { return Child(j)->GetComponent<NameLabel>()->shown.back(); }
  float ChildY(int j) const { return Rect(Child(j))->anchoredPosition().y; }
  float ContentY() const { return view.content->anchoredPosition().y; }
  std::vector<std::string> ShownRows() const {
    std::vector<std::string> out;
    for (int j = 0; j < view.content->childCount(); ++j)
      out.push_back(Shown(j));
    return out;
  }
  static std::vector<std::string> Texts(char prefix, int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n)
      out.push_back(prefix + std::to_string(n));
    return out;
  }
  // Each shown entry's offset on screen from the viewport's top.
  std::map<std::string, float> ScreenY() const {
    // Keyed by the entry's text and not by child index, so two snapshots compare equal even when a
    // different view now shows the same entry.
    std::map<std::string, float> out;
    for (int j = 0; j < view.content->childCount(); ++j)
      out[Shown(j)] = ContentY() + ChildY(j);
    return out;
  }
  // Presses inside the view, drags down (screen y falls) past the threshold and then `by`, releases.
  void Pull(float by) {
    // The first 20 pixels go into passing the drag threshold, and the distance that counts starts
    // at 380. With by = 40 the pointer goes 400, 380, 360, 340 and the content ends up 40 beyond
    // the top.
    Press({300, 400});
    MoveTo({300, 380});
    for (int i = 1; i <= 2; ++i)
      MoveTo({300, 380 - by * static_cast<float>(i) / 2});
    Release({300, 380 - by});
  }

  ScrollView view;
  std::shared_ptr<ChatLoopListAdapter> list;
  std::shared_ptr<ChatEventAdapter> events;
  std::shared_ptr<ChatHistroyDataAdapter> history;
  std::shared_ptr<engine::GameObject> loadingObject;
  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<Morvel::Context> context;
};

TEST_F(ChatList, MeasuresEachEntryAndStacksThemBelowThePadding) {
  Build();
  Run("local vm = require 'ChatVM'; local morvel = require 'morvel'\n"
      "vm.list = morvel.list { morvel.observable { text = 'a', height = 50 },\n"
      "  morvel.observable { text = 'b', height = 120 }, morvel.observable { text = 'c', height = 80 } }");
  const auto* layout = list->layout();
  ASSERT_NE(layout, nullptr);
  // Six pitches of 90 + 10 fill the 600 high viewport, and the window holds one more.
  EXPECT_EQ(layout->windowSize(), 7);
  ASSERT_EQ(layout->current().size(), 3u);
  // A pitch is the measured height plus the gap of 10, so heights 50, 120 and 80 give 60, 130 and
  // 90. Each y is the negative running sum, -60, -190, -280, without the padding; the views sit a
  // further 20 lower. With the pivot at the bottom left, y is the lower edge, so the first entry
  // spans -30 to -80.
  const float ys[] = {-60, -190, -280}, pitches[] = {60, 130, 90};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(layout->current()[i].x, 15);
    EXPECT_FLOAT_EQ(layout->current()[i].y, ys[i]);
    EXPECT_FLOAT_EQ(layout->current()[i].z, pitches[i]);
    EXPECT_FLOAT_EQ(ChildY(i), ys[i] - 20) << "entry " << i;
    EXPECT_FLOAT_EQ(Rect(Child(i))->anchoredPosition().x, 15);
    EXPECT_EQ(Rect(Child(i))->pivot(), engine::Vector2(0, 0));
    EXPECT_EQ(Rect(Child(i))->anchorMin(), engine::Vector2(0, 1));
  }
  EXPECT_EQ(ShownRows(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FLOAT_EQ(layout->currentHeight(), 280);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 280 + 20 + 30);
  EXPECT_FALSE(layout->tweening()) << "the first batch jumps";
  EXPECT_FLOAT_EQ(ContentY(), 0) << "a list shorter than the viewport stays at the top";
  EXPECT_EQ(list->spareItem(), nullptr) << "three entries fit in the window";
}

TEST_F(ChatList, AnEmptyListFillsTheViewport) {
  Build();
  // The content takes the viewport's height here, not the bare 50 of the two paddings.
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 600);
  EXPECT_EQ(view.content->childCount(), 0);
}

TEST_F(ChatList, AppendingAtTheBottomFollowsTheNewestOverAFifthOfASecond) {
  Build();
  Post(90, 40);  // the first batch jumps
  ASSERT_EQ(list->layout()->bottomRow(), 39);
  // T 4000: the newest entry's bottom meets the viewport's bottom at 4000 + 20 - 600.
  EXPECT_FLOAT_EQ(ContentY(), 3420);
  Frame(step);
  EXPECT_FALSE(list->layout()->tweening());
  EXPECT_EQ(ShownRows(), Texts('m', 34, 40));

  // Two writes within one frame: the window moves to rows 35 to 41 at once, while the scroll
  // position waits for the frame.
  Post(90);
  Post(90);
  EXPECT_EQ(list->layout()->bottomRow(), 41);
  EXPECT_EQ(ShownRows(), Texts('m', 36, 42)) << "the window moved down two rows";
  EXPECT_FLOAT_EQ(ContentY(), 3420) << "the tween starts at the end of the frame";
  step = 0.05;
  // From 3420 to 3620 is 200, covered evenly in 0.2 seconds, so a step of 0.05 moves 50. The fifth
  // frame repeats 3620 to show that the tween stops there without overshooting.
  const float expected[] = {3470, 3520, 3570, 3620, 3620};
  for (float y : expected) {
    Frame(step);
    EXPECT_NEAR(ContentY(), y, 0.01f);
  }
  EXPECT_FALSE(list->layout()->tweening());
  EXPECT_EQ(ShownRows(), Texts('m', 36, 42));
  for (int j = 0; j < 7; ++j)
    EXPECT_FLOAT_EQ(ChildY(j), list->layout()->PositionOf(35 + j).y) << "child " << j;
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 4200 + 50);
}

TEST_F(ChatList, AppendingWhileScrolledUpOnlyGrowsTheContent) {
  Build();
  Post(90, 40);
  Frame(step);
  // The lower edge is at 450 + 600 = 1050 down the content, or 1030 below the top padding. Row 10
  // spans 1000 to 1100, so it is the bottom row.
  ScrollTo(view, 450);  // the viewport's bottom edge at -1030: entry 10
  ASSERT_EQ(list->layout()->bottomRow(), 10);
  const auto before = ScreenY();
  Post(90);
  Post(90);
  // A follow would start at the end of a frame, so its movement could first show in the second
  // one; hence two frames.
  Frame(step);
  Frame(step);
  EXPECT_FLOAT_EQ(ContentY(), 450);
  EXPECT_EQ(list->layout()->bottomRow(), 10);
  EXPECT_FALSE(list->layout()->tweening());
  EXPECT_EQ(ScreenY(), before);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 4200 + 50);
}

TEST_F(ChatList, HistoryAboveKeepsTheVisibleEntriesInPlace) {
  Build();
  Post(90, 40);
  Frame(step);
  const auto before = ScreenY();
  const float y = ContentY();
  WriteHistory(70, 5);
  // Five entries of 70 + 10 make 400. The content has to scroll by the same 400 in the same write,
  // or what the reader sees would jump.
  EXPECT_FLOAT_EQ(list->layout()->historyHeight(), 400);
  EXPECT_FLOAT_EQ(ContentY(), y + 400);
  EXPECT_EQ(ScreenY(), before);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 4000 + 400 + 50);
  ASSERT_NE(list->spareItem(), nullptr) << "no window item was free for the history";
  // The spare used for measuring hangs under the scroll view and not under the content, so it does
  // not count among the window's children.
  EXPECT_EQ(list->spareItem()->transform()->parent(), view.scroll->transform());
  EXPECT_EQ(list->context()->IsAttached(list->spareItem()), false) << "attached only while measured";

  // Scrolling to the top shows the history, highest entry first, then the first current entries.
  ScrollTo(view, 0);
  // The five history rows take the first 400 and m1 and m2 fill the rest of the window of seven.
  EXPECT_EQ(ShownRows(), (std::vector<std::string>{"h5", "h4", "h3", "h2", "h1", "m1", "m2"}));
  EXPECT_FLOAT_EQ(ChildY(0), -20 - 80) << "h5 takes its pitch below the padding";
}

TEST_F(ChatList, HistoryBeforeAnyCurrentEntryGetsWindowItems) {
  Build();
  WriteHistory(70, 3);
  EXPECT_EQ(ShownRows(), (std::vector<std::string>{"h3", "h2", "h1"}));
  // No current entry exists, so the bottom row is one before row 0, yet the history is still
  // shown.
  EXPECT_EQ(list->layout()->bottomRow(), -1);
  EXPECT_FLOAT_EQ(ChildY(0), -20 - 80);
  EXPECT_FLOAT_EQ(ChildY(2), -20 - 3 * 80);
}

TEST_F(ChatList, AnEmptyHistoryWriteChangesNothing) {
  Build();
  Post(90, 10);
  Frame(step);
  const auto rows = ShownRows();
  const float y = ContentY(), height = view.content->sizeDelta().y;
  Run("require('ChatVM').history = require('morvel').list {}");
  // Repeats the empty write directly on the adapter, past the binding, since both routes must
  // leave the layout untouched.
  history->SetValue({});
  EXPECT_TRUE(list->layout()->history().empty());
  EXPECT_EQ(ShownRows(), rows);
  EXPECT_FLOAT_EQ(ContentY(), y);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, height);
}

TEST_F(ChatList, APullBeyondTheTopAsksForOlderEntriesOnlyWithALoadingIndicator) {
  struct Case {
    bool loading;
    float pull;
    bool up;
  };
  // The rows vary one condition at a time: a pull of 40 is far enough but needs the indicator, and
  // with the indicator a pull of 20 is too short.
  const Case cases[] = {{true, 40, true}, {false, 40, false}, {true, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loading ? "loading" : "no loading") + ", pull " + std::to_string(c.pull));
    Build(c.loading);
    Post(90, 3);
    Frame(step);
    // Clears the count just before the pull, so calls made while building and posting are not
    // included.
    Run("require('ChatVM').pulls = 0");
    Pull(c.pull);
    EXPECT_FLOAT_EQ(ContentY(), -c.pull) << "the drag reached the scroll view";
    EXPECT_EQ(EvalInt("return require('ChatVM').pulls"), c.up ? 1 : 0);
    if (c.up) {
      EXPECT_EQ(Eval("return require('ChatVM').said"), "up");
    }
    engine::GameObject::Destroy(root);
    ContextManager::ResetForTests();
    // A loaded Lua module is cached, so without this the next round would start with the three
    // entries of the last one. The view and its context go first, as they are bound to that
    // module.
    Run("package.loaded.ChatVM = nil");
  }
}

TEST_F(ChatList, AThousandEntriesKeepAtMostOneViewBesidesTheWindow) {
  Build();
  for (int n = 0; n < 1000; ++n) {
    // Heights cycle through 40, 70, 100, 130 and 160, so entries differ in height from their
    // neighbours and views are reused at changing sizes.
    Post(static_cast<float>(40 + n % 5 * 30));
    Frame(step);
  }
  Frame(step);  // the last follow ends
  const auto* layout = list->layout();
  ASSERT_EQ(layout->current().size(), 1000u);
  EXPECT_LE(view.content->childCount(), layout->windowSize());
  // Every entry view under the scroll view: the window and the spare.
  int views = 0;
  // Walks everything below the scroll view, not just the content, so the spare is counted too.
  // HeightProbe marks an entry view. The lambda calls itself, which is why it needs a named
  // std::function captured by reference.
  std::function<void(const std::shared_ptr<engine::Transform>&)> count =
      [&](const std::shared_ptr<engine::Transform>& t) {
        for (int k = 0; k < t->childCount(); ++k) {
          if (t->GetChild(k)->gameObject()->GetComponent<HeightProbe>()) ++views;
          count(t->GetChild(k));
        }
      };
  count(view.scroll->transform());
  EXPECT_LE(views, layout->windowSize() + 1);
  EXPECT_EQ(layout->bottomRow(), 999);
  EXPECT_EQ(Shown(view.content->childCount() - 1), "m1000") << "the newest at the bottom";
  // The heights average 100, so a thousand pitches come to 110000 and the content rests at 110000
  // + 20 - 600 = 109420.
  EXPECT_FLOAT_EQ(ContentY(), layout->currentHeight() + 20 - 600);
}

}  // namespace
