// The recycling list on a real scroll view, bound through the demo's binding module: the window of
// ceiling(H / P) + 1 items, the row layout, the window's moves as the content scrolls (children in
// row order, one detach and one attach per row that enters), short lists and recycled buttons.
#include "ListsFixture.h"
#include "binding/lists/LoopListAdapterV2.h"

using listprobes::BuyButton;
using listprobes::NameLabel;

namespace {

class LoopList : public ListsTest {
 protected:
  // H 500, items 380 x 90, a 10-unit gap and the default top padding of 20: P 100, R 6.
  void Build(int count, bool button = false) {
    ListModel("ShopVM", count);
    view = MakeScrollView(500);
    list = view.content->gameObject()->AddComponent<LoopListAdapterV2>();
    list->Item = ItemTemplate(380, 90, button);
    list->SpacingSize = {15, 10};
    list->BindTo = "list";
    list->luaVM = "ShopVM";
    root = engine::GameObject::Create("ShopView");
    context = ContextManager::Get("ShopVM");
    // The list reaches the binding module the way every list does: through a view that binds it.
    view.scroll->transform()->root()->SetParent(root->transform(), false);
    context->Attach(root);
    Frame(step);  // the list starts and shows the value it was given
  }
  void TearDown() override {
    list.reset();
    context.reset();
    root.reset();
    ListsTest::TearDown();
  }

  std::shared_ptr<engine::GameObject> Child(int j) const { return view.content->GetChild(j)->gameObject(); }
  // The element number child j is bound to, read from its label's path "list[n].name".
  int BoundNumber(int j) const {
    const std::string path = Child(j)->GetComponent<NameLabel>()->BindTo;
    return std::stoi(path.substr(path.find('[') + 1));
  }
  float ChildY(int j) const { return Rect(Child(j))->anchoredPosition().y; }
  // Row r's anchored y: -(r + 1) x 90 - r x 10 - 20.
  static float RowY(int r) { return -(r + 1) * 90.0f - r * 10.0f - 20.0f; }

  ScrollView view;
  std::shared_ptr<LoopListAdapterV2> list;
  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<Morvel::Context> context;
};

TEST_F(LoopList, KeepsAWindowOfSixRowsLaidOutFromTheTop) {
  Build(50);
  EXPECT_FLOAT_EQ(list->rowPitch(), 100);
  EXPECT_EQ(list->rendererCount(), 6);
  EXPECT_EQ(view.content->childCount(), 6);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 5020);
  for (int j = 0; j < 6; ++j) {
    SCOPED_TRACE("child " + std::to_string(j));
    auto rect = Rect(Child(j));
    EXPECT_EQ(rect->pivot(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 1));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(0, 1));
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 15);
    EXPECT_FLOAT_EQ(ChildY(j), RowY(j));
    EXPECT_EQ(BoundNumber(j), j + 1);
    EXPECT_EQ(Child(j)->GetComponent<NameLabel>()->shown.back(), "item " + std::to_string(j + 1));
  }
  EXPECT_FLOAT_EQ(ChildY(0), -110);
  EXPECT_FLOAT_EQ(ChildY(3), -410);
}

TEST_F(LoopList, ScrollingMovesTheWindowAndKeepsTheChildrenInRowOrder) {
  struct Step {
    float y;       // the content's anchored y
    int firstRow;  // the first row shown
  };
  // Each case scrolls through its steps from the top; the last step is checked.
  const std::vector<std::vector<Step>> cases = {
      {{250, 2}},                                        // rows 2 to 7, items 3 to 8
      {{4600, 44}},                                      // past the end: capped at N - R
      {{1000, 10}, {700, 7}},                            // a jump up keeps the row order 7, 8, 9, 10, ...
      {{1000, 10}, {1750, 17}, {1050, 10}, {2000, 20}},  // jumps of a window or more, 7 = 6 + 1 rows
      {{4600, 44}, {0, 0}},
      {{-80, 0}},  // pulled past the top: the window stays
      {{99, 0}, {100, 1}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    Build(50);
    for (const Step& step : cases[c])
      ScrollTo(view, step.y);
    const Step& last = cases[c].back();
    SCOPED_TRACE("case " + std::to_string(c) + ", y " + std::to_string(last.y));
    EXPECT_EQ(list->firstRow(), last.firstRow);
    ASSERT_EQ(view.content->childCount(), 6);
    for (int j = 0; j < 6; ++j) {
      const int row = last.firstRow + j;
      EXPECT_EQ(BoundNumber(j), row + 1) << "child " << j;
      EXPECT_FLOAT_EQ(ChildY(j), RowY(row)) << "child " << j;
      EXPECT_EQ(Child(j)->GetComponent<NameLabel>()->shown.back(), "item " + std::to_string(row + 1));
    }
    engine::GameObject::Destroy(root);
    ContextManager::ResetForTests();
  }
}

TEST_F(LoopList, AJumpLeavesEachChildWhereRowByRowMovesWouldHavePutIt) {
  // From row 20, to each target: once in one jump and once a row at a time; the same objects must
  // end at the same places.
  for (int target : {26, 27, 33, 44, 14, 13, 0}) {
    std::vector<std::string> order[2];
    for (int byRows = 0; byRows < 2; ++byRows) {
      Build(50);
      ScrollTo(view, 2000);
      for (int j = 0; j < 6; ++j)
        Child(j)->SetName("child " + std::to_string(j));
      if (byRows) {
        for (int row = 20; row != target; row += target > 20 ? 1 : -1)
          ScrollTo(view, (row + (target > 20 ? 1 : -1)) * 100.0f);
      } else {
        ScrollTo(view, target * 100.0f);
      }
      ASSERT_EQ(list->firstRow(), target);
      for (int j = 0; j < 6; ++j) {
        order[byRows].push_back(Child(j)->name());
        EXPECT_EQ(BoundNumber(j), target + j + 1);
      }
      engine::GameObject::Destroy(root);
      ContextManager::ResetForTests();
    }
    EXPECT_EQ(order[0], order[1]) << "to row " << target;
  }
}

TEST_F(LoopList, EachRowEnteringTheWindowCostsOneDetachAndOneAttach) {
  // A stand-in binding module that counts what the host asks of it and shows the list 10,000 long.
  modules["morvel"] = R"(
    local M = { attaches = 0, detaches = 0 }
    function M.new(vmName)
      return function(view)
        M.attaches = M.attaches + 1
        for _, adapter in ipairs(Host.Morvel.WexelAdapter.Collector.Collect(view)[1]) do
          if adapter.BindTo == 'list' then
            local numbers = {}
            for n = 1, 10000 do numbers[n] = n end
            adapter.Value = numbers
          end
        end
        return function() M.detaches = M.detaches + 1 end
      end
    end
    return M)";
  Build(10000);
  const int attaches = EvalInt("return require('morvel').attaches");
  const int detaches = EvalInt("return require('morvel').detaches");

  struct Move {
    float y;
    int rows;  // rows that enter the window
  };
  // A jump of a window or more (1,200 rows, then to the end) brings six new rows, not one per row passed.
  const Move moves[] = {{100, 1}, {350, 2}, {350, 0}, {50, 3}, {120000, 6}, {2e6f, 6}, {999000, 4}};
  int expectedAttaches = attaches, expectedDetaches = detaches;
  for (const Move& move : moves) {
    ScrollTo(view, move.y);
    expectedAttaches += move.rows;
    expectedDetaches += move.rows;
    EXPECT_EQ(EvalInt("return require('morvel').attaches"), expectedAttaches) << "to y " << move.y;
    EXPECT_EQ(EvalInt("return require('morvel').detaches"), expectedDetaches) << "to y " << move.y;
    EXPECT_EQ(view.content->childCount(), 6) << "the window never grows";
  }
  EXPECT_EQ(list->firstRow(), 9990);
}

TEST_F(LoopList, AShortListHidesTheSpareChildrenAndNeverScrolls) {
  Build(50);
  Run("local vm = require 'ShopVM'; for n = 50, 4, -1 do vm.list:remove(n) end");
  ASSERT_EQ(list->count(), 3);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 320);
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(Child(j)->activeSelf(), j < 3) << "child " << j;
  for (float y : {150.0f, 400.0f, -50.0f}) {
    ScrollTo(view, y);
    EXPECT_EQ(list->firstRow(), 0);
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(BoundNumber(j), j + 1);
  }
}

TEST_F(LoopList, ANewValueScrollsBackToTheTopAndReusesTheChildren) {
  Build(50);
  ScrollTo(view, 1250);
  auto first = Child(0);
  Run("require('ShopVM').list:add(require('morvel').observable { name = 'new' })");
  EXPECT_EQ(list->count(), 51);
  EXPECT_EQ(list->firstRow(), 0);
  EXPECT_FLOAT_EQ(view.content->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 5120);
  EXPECT_EQ(view.content->childCount(), 6);
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(BoundNumber(j), j + 1);
    EXPECT_FLOAT_EQ(ChildY(j), RowY(j));
  }
}

TEST_F(LoopList, ARecycledButtonReportsItsItemNumberAndItemsFollowTheirRecords) {
  Build(50, true);
  ScrollTo(view, 1100);  // rows 11 to 16: child 0 shows item 12
  auto button = Child(0)->GetComponent<BuyButton>();
  EXPECT_EQ(button->data, (std::vector<std::string>{"12", "buy"}));
  EXPECT_EQ(button->BindTo, "buy") << "a list button keeps the command it was authored with";
  EXPECT_EQ(Child(0)->GetComponent<NameLabel>()->BindTo, "list[12].name");

  // The command reaches the view-model's root with the item number; the label follows its element.
  button->Click();
  EXPECT_EQ(Eval("return table.concat(require('ShopVM').bought, ',')"), "12 buy");
  Run("require('ShopVM').list[12].name = 'renamed'");
  EXPECT_EQ(Child(0)->GetComponent<NameLabel>()->shown.back(), "renamed");
  Run("require('ShopVM').list[11].name = 'not shown'");
  EXPECT_EQ(Child(0)->GetComponent<NameLabel>()->shown.back(), "renamed");
}

TEST_F(LoopList, ScriptsAddAndConfigureAListByItsTypeName) {
  ListModel("ShopVM", 20);
  view = MakeScrollView(500);
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<engine::GameObject>>::Push(L, view.content->gameObject());
  lua_setglobal(L, "content");
  lua::Stack<std::shared_ptr<engine::ObjectTemplate>>::Push(L, ItemTemplate(380, 90));
  lua_setglobal(L, "row");
  Run(R"(
    local list = content:AddComponent("LoopListAdapterV2")
    list.Item = row
    list.SpacingSize = Host.Engine.Vector2.New(5, 30)
    list.PaddingTop = 0
    list.BindTo = "list"
    list.luaVM = "ShopVM"
    local numbers = {}
    for n = 1, 20 do numbers[n] = n end
    list.Value = numbers
    assert(list.Value == nil, "Value is write only"))");
  Frame(step);
  list = view.content->gameObject()->GetComponent<LoopListAdapterV2>();
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->rowPitch(), 120);
  EXPECT_EQ(list->rendererCount(), 6);  // ceiling(500 / 120) + 1
  EXPECT_FLOAT_EQ(view.content->sizeDelta().y, 2400);
  EXPECT_FLOAT_EQ(Rect(Child(2))->anchoredPosition().x, 5);
  EXPECT_FLOAT_EQ(ChildY(2), -3 * 90.0f - 2 * 30.0f);
  EXPECT_EQ(Child(2)->GetComponent<NameLabel>()->BindTo, "list[3].name");
}

}  // namespace
