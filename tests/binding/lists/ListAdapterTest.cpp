// The plain list bound through the demo's binding module: items made once per element and bound to
// it for life, hidden and shown again as the list shrinks and grows, and the staggered reveal.
#include <cmath>

#include "ListsFixture.h"
#include "binding/lists/ListAdapter.h"

using listprobes::NameLabel;

namespace {

// Puts a ListAdapter on a child of a small view, binds it to a Lua view-model and watches which
// item objects are active as the Lua list changes. Build attaches the view but runs no frame, so
// each test decides when the list starts; Resize then edits the same view-model from Lua.
class PlainList : public ListsTest {
 protected:
  void Build(int count, float delay = 0, bool always = false) {
    ListModel("BagVM", count);
    root = engine::GameObject::CreateWithRectTransform("BagView");
    auto holder = engine::GameObject::CreateWithRectTransform("Items", root->transform());
    list = holder->AddComponent<ListAdapter>();
    list->Item = ItemTemplate(100, 40);
    list->BindTo = "list";
    list->luaVM = "BagVM";
    list->Delay = delay;
    list->AlawaysDelay = always;
    context = ContextManager::Get("BagVM");
    // Attaching hands the list its value, so the adapter's fields are all set before this.
    context->Attach(root);
  }
  void TearDown() override {
    list.reset();
    context.reset();
    root.reset();
    ListsTest::TearDown();
  }
  std::shared_ptr<engine::Transform> Items() const { return list->transform(); }
  // These are the object names, "item1", which differ from the template's "Row" and from the
  // records' "item 1" that the labels show.
  std::vector<std::string> ActiveNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < Items()->childCount(); ++i) {
      auto child = Items()->GetChild(i)->gameObject();
      if (child->activeSelf()) names.push_back(child->name());
    }
    return names;
  }
  // Records are dropped from the end and new ones are numbered on from the current length. The
  // tests read the items straight afterwards, without a frame in between.
  void Resize(int count) {
    Run("local vm = require 'BagVM'; local morvel = require 'morvel'\n"
        "while #vm.list > " +
        std::to_string(count) +
        " do vm.list:remove() end\n"
        "while #vm.list < " +
        std::to_string(count) +
        " do vm.list:add(morvel.observable { name = 'item ' .. (#vm.list + 1) }) end");
  }

  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<ListAdapter> list;
  std::shared_ptr<Morvel::Context> context;
};

using Names = std::vector<std::string>;

TEST_F(PlainList, ItemsAreBoundOnceAndOnlyHiddenWhenTheListShrinks) {
  Build(3);
  EXPECT_EQ(Items()->childCount(), 0) << "the value waits for the start";
  EXPECT_EQ(list->pendingCount(), 3);
  Frame(step);
  EXPECT_EQ(list->pendingCount(), -1);

  struct Case {
    int count;
    Names active;
    int children;
  };
  const Case cases[] = {
      {3, {"item1", "item2", "item3"}, 3},
      {2, {"item1", "item2"}, 3},  // item3 hidden, not rebound
      {4, {"item1", "item2", "item3", "item4"}, 4},
      {0, {}, 4},
  };
  for (const Case& c : cases) {
    Resize(c.count);
    SCOPED_TRACE("count " + std::to_string(c.count));
    EXPECT_EQ(ActiveNames(), c.active);
    EXPECT_EQ(Items()->childCount(), c.children);
  }
  // The list is empty here and all four items are hidden, yet each must still carry the path it
  // was given when made.
  for (int i = 0; i < 4; ++i) {
    auto label = Items()->GetChild(i)->gameObject()->GetComponent<NameLabel>();
    EXPECT_EQ(label->BindTo, "list[" + std::to_string(i + 1) + "].name");
    EXPECT_EQ(label->SrcBind, "name");
    EXPECT_EQ(label->parentBindTo, "list");
    EXPECT_EQ(label->shown.front(), "item " + std::to_string(i + 1));
  }
  Resize(4);  // new records at the same element numbers
  EXPECT_EQ(Items()->GetChild(2)->gameObject()->GetComponent<NameLabel>()->shown.back(), "item 3");
  // The new record has the same name as the one it replaced, so only this rename shows that the
  // label follows the new one.
  Run("require('BagVM').list[3].name = 'still bound'");
  EXPECT_EQ(Items()->GetChild(2)->gameObject()->GetComponent<NameLabel>()->shown.back(), "still bound");
}

TEST_F(PlainList, TheFirstListAfterStartIsRevealedOneItemAfterAnother) {
  struct Case {
    bool always;
    std::vector<double> secondReveal;  // when each item of the next value shows, after it is written
  };
  const Case cases[] = {
      {false, {0, 0, 0, 0, 0}},
      {true, {0, 0.1, 0.2, 0.3, 0.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.always ? "AlawaysDelay" : "first value only");
    Build(5, 0.1f, c.always);
    step = 0.01;
    // Watches each item from the frame the value is handled and notes when it is first active.
    auto revealTimes = [&](const std::function<void()>& write) {
      // An item that never shows keeps -1 and fails the comparison, since every expected time is 0
      // or more.
      std::vector<double> at(5, -1);
      const double start = engine::Time::time();
      write();
      for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < Items()->childCount() && i < 5; ++i) {
          if (at[i] < 0 && Items()->GetChild(i)->gameObject()->activeSelf())
            at[i] = engine::Time::time() - start;
        }
        Frame(step);
      }
      return at;
    };
    // This write is itself a frame of 0.01 s, so item 3 is due at 0.01 + 0.2 = 0.21. The tolerance
    // of 0.011 allows for items being looked at only once a frame.
    const auto first = revealTimes([&] { Frame(step); });  // the start handles the pending value
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(first[i], 0.01 + 0.1 * i, 0.011) << "item " << i + 1;

    // Hides all the items first; any left active would be noted at time 0 whatever the delay.
    Resize(0);
    const auto second = revealTimes([&] { Resize(5); });
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(second[i], c.secondReveal[i], 0.011) << "item " << i + 1;
    // The next case builds another view on the same BagVM name, so this view and its context go
    // first.
    engine::GameObject::Destroy(root);
    ContextManager::ResetForTests();
  }
}

// Without AlawaysDelay a second value would show all its items at once. Switching the object off
// and on brings the stagger back: item1 shows immediately and item2 after 0.1 s, within the 12
// frames of 0.01 s. The 40 frames before that outlast the first reveal, which ends near 0.21 s.
TEST_F(PlainList, DisablingTheListStaggersTheNextValueAgain) {
  Build(3, 0.1f);
  step = 0.01;
  for (int frame = 0; frame < 40; ++frame)
    Frame(step);
  ASSERT_EQ(ActiveNames(), (Names{"item1", "item2", "item3"}));
  list->gameObject()->SetActive(false);
  list->gameObject()->SetActive(true);
  Resize(2);
  EXPECT_EQ(ActiveNames(), (Names{"item1"})) << "item2 waits 0.1 s";
  for (int frame = 0; frame < 12; ++frame)
    Frame(step);
  EXPECT_EQ(ActiveNames(), (Names{"item1", "item2"}));
}

TEST_F(PlainList, AListDestroyedUnderALiveContextUnbindsItsItems) {
  Build(3);
  Frame(step);
  const int watchers = EvalInt("return require('morvel').watcherCount()");
  ASSERT_EQ(context->attachedCount(), 4) << "the view and three items";
  // One reference comes from the Get in Build; the other is given up when the list is destroyed.
  ASSERT_EQ(ContextManager::LoadedContexs().at("BagVM").refCount, 2);

  engine::GameObject::Destroy(list->gameObject());
  EXPECT_EQ(context->attachedCount(), 1) << "only the view stays bound";
  EXPECT_EQ(ContextManager::LoadedContexs().at("BagVM").refCount, 1);
  EXPECT_LT(EvalInt("return require('morvel').watcherCount()"), watchers);
  EXPECT_EQ(EvalInt("return require('morvel').viewCount()"), 1);
  Run("require('BagVM').list[1].name = 'nobody listens'");
}

}  // namespace
