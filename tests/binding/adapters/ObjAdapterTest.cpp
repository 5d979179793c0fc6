// The object adapter with a stand-in binding module that records every attach (with the paths the
// sub-view's adapters carry) and every detach: the sub-view made at most once and never before the
// adapter starts, shown and hidden afterwards, its paths moved into list items, and its context
// released when the adapter goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "binding/ContextManager.h"
#include "binding/adapters/AdapterComponents.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/MyTextAdapter.h"
#include "binding/adapters/ObjAdapter.h"
#include "tests/binding/BindingFixture.h"

namespace {

using engine::GameObject;
using Morvel::ObjAdapter;

// Loading this chunk resets the two global tables, so a test starts with empty records once the
// module is required. new(vmName) gives back a function that takes the view, notes one line of the
// form name:view:paths, and returns the closure that notes the detach. The paths are read at
// attach time, so they show whether the prefix was applied before binding.
const char* const RECORDING_MODULE = R"(
attached, detached = {}, {}
return {
  new = function(vmName)
    return function(view)
      local paths = {}
      for _, adapter in ipairs(Host.Morvel.WexelAdapter.Collector.Collect(view)[1]) do
        paths[#paths + 1] = adapter.BindTo
      end
      attached[#attached + 1] = vmName .. ":" .. view.name .. ":" .. table.concat(paths, ",")
      return function() detached[#detached + 1] = view.name end
    end
  end,
}
)";

// A detail panel with one bound text and one text that keeps the root path.
const char* const DETAIL =
    R"({"name": "Detail", "components": [{"type": "Morvel.MyTextAdapter", "fields": {"BindTo": "price"}}],
  "children": [{"name": "Title", "components": [{"type": "Morvel.MyTextAdapter", "fields": {"BindTo": "title", "NotSub": true}}]}]})";

class ObjAdapterTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    RegisterAdaptersLua(vm->State());
    Morvel::RegisterAdapterComponents();
    useRealModule = false;
    modules["morvel"] = RECORDING_MODULE;
    detail = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(DETAIL));
  }

  // An adapter on a fresh object that has not started yet (it starts at the next frame).
  std::shared_ptr<ObjAdapter> Unstarted(const std::string& luaVM = "shop") {
    // The fields are set between AddComponent and the next Frame(), so they are in place when the
    // adapter starts and may make its sub-view.
    auto adapter = GameObject::Create("Slot")->AddComponent<ObjAdapter>();
    adapter->Item = detail;
    adapter->ItemBind = "selected";
    adapter->luaVM = luaVM;
    return adapter;
  }
  // Both tables are nil until the module has been loaded. The "or {}" turns that into an empty
  // text, which the test without a view model relies on.
  std::string Attached() { return Eval("return table.concat(attached or {}, ';')"); }
  std::string Detached() { return Eval("return table.concat(detached or {}, ';')"); }

  std::shared_ptr<engine::ObjectTemplate> detail;
};

TEST_F(ObjAdapterTest, WithoutATemplateTheTargetFollowsTheValue) {
  struct Case {
    bool opposite, value, active;
  };
  // The target is active when value differs from opposite: true with opposite false shows it, true
  // with opposite true hides it.
  const Case cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, true}};
  auto target = GameObject::Create("Panel");
  auto adapter = GameObject::Create("Slot")->AddComponent<ObjAdapter>();
  adapter->Target = target;
  // One adapter serves all four rows, so Opposite has to be read at each write and not remembered
  // from the first.
  for (const Case& c : cases) {
    adapter->Opposite = c.opposite;
    adapter->SetValue(c.value);
    EXPECT_EQ(target->activeSelf(), c.active) << c.opposite << " " << c.value;
  }
  // The adapter starts in this frame with its last value asking for "shown", yet without Item
  // there is nothing to make a child from.
  Frame();
  EXPECT_EQ(adapter->transform()->childCount(), 0);
}

TEST_F(ObjAdapterTest, MakesTheSubViewOnceAndOnlyAfterItStarts) {
  auto adapter = Unstarted();
  adapter->SetValue(false);
  Frame();
  EXPECT_EQ(adapter->item(), nullptr) << "false never asks for the sub-view";

  auto later = Unstarted();
  later->SetValue(true);
  EXPECT_EQ(later->item(), nullptr) << "not made before the adapter starts";
  Frame();
  ASSERT_NE(later->item(), nullptr);
  EXPECT_EQ(later->item()->transform()->parent(), later->transform());
  EXPECT_TRUE(later->item()->activeSelf());
  // ItemBind "selected" is put before "price", giving "selected.price". The Title text has NotSub
  // set, so its path stays "title".
  EXPECT_EQ(Attached(), "shop:Detail:selected.price,title");

  later->SetValue(false);
  EXPECT_FALSE(later->item()->activeSelf());
  later->SetValue(true);
  EXPECT_TRUE(later->item()->activeSelf());
  EXPECT_EQ(later->transform()->childCount(), 1);
  EXPECT_EQ(Attached(), "shop:Detail:selected.price,title") << "bound once";

  // A started adapter makes it at the first true.
  adapter->SetValue(true);
  // No Frame() is needed here: this adapter already started in the first frame above, so the write
  // makes the sub-view at once.
  ASSERT_NE(adapter->item(), nullptr);
  EXPECT_EQ(adapter->transform()->childCount(), 1);
  // Both adapters name the view model "shop", so they share one context entry and each counts as
  // one reference.
  EXPECT_EQ(ContextManager::LoadedContexs().at("shop").refCount, 2);
}

TEST_F(ObjAdapterTest, OppositeShowsOnFalseAndNoViewModelLeavesItUnbound) {
  // An empty luaVM means no context is taken. The false written below asks for the sub-view
  // because Opposite is set before it.
  auto adapter = Unstarted("");
  adapter->Opposite = true;
  adapter->SetValue(false);
  Frame();
  ASSERT_NE(adapter->item(), nullptr);
  adapter->SetValue(true);
  EXPECT_FALSE(adapter->item()->activeSelf());
  EXPECT_EQ(Attached(), "");
  EXPECT_EQ(adapter->context(), nullptr);
  EXPECT_TRUE(ContextManager::LoadedContexs().empty());
  // Unbound, the sub-view's paths stay as authored.
  EXPECT_EQ(adapter->item()->GetComponent<Morvel::MyTextAdapter>()->BindTo, "price");
}

TEST_F(ObjAdapterTest, ListItemsRewriteFromTheAuthoredPaths) {
  struct Step {
    const char* list;
    const char* bindTo;
    const char* itemBind;
  };
  auto adapter = GameObject::Create("Row")->AddComponent<ObjAdapter>();
  adapter->BindTo = "open";
  adapter->ItemBind = "detail";
  // The second row proves that the prefix goes on the authored path. Prefixing the current one
  // would give "items[5].items[2].open".
  const Step steps[] = {{"items[2]", "items[2].open", "items[2].detail"},
                        {"items[5]", "items[5].open", "items[5].detail"}};
  for (const Step& step : steps) {
    adapter->UpdateBindTo(step.list, 3);
    EXPECT_EQ(adapter->BindTo, step.bindTo);
    EXPECT_EQ(adapter->ItemBind, step.itemBind);
  }

  auto whole = GameObject::Create("Row")->AddComponent<ObjAdapter>();
  whole->BindTo = "open";
  whole->UpdateBindTo("items[1]", 1);
  // The first call already filled ItemBind with "items[1]". The second must still treat it as
  // authored empty, or the result would be "items[4].items[1]".
  whole->UpdateBindTo("items[4]", 4);
  EXPECT_EQ(whole->ItemBind, "items[4]") << "an empty ItemBind binds the sub-view to the item itself";

  auto root = GameObject::Create("Row")->AddComponent<ObjAdapter>();
  root->BindTo = "open";
  root->ItemBind = "detail";
  // NotSub keeps both paths at the root, ItemBind as well as BindTo.
  root->NotSub = true;
  root->UpdateBindTo("items[1]", 1);
  EXPECT_EQ(root->BindTo, "open");
  EXPECT_EQ(root->ItemBind, "detail");
}

TEST_F(ObjAdapterTest, DestructionReleasesTheContext) {
  auto adapter = Unstarted();
  adapter->SetValue(true);
  Frame();
  // Checked before the destroy so that the empty map afterwards means a release and not a context
  // that was never taken.
  ASSERT_EQ(ContextManager::LoadedContexs().count("shop"), 1u);
  // No Frame() follows, so the detach and the release must happen within Destroy itself.
  GameObject::Destroy(adapter->gameObject());
  EXPECT_EQ(Detached(), "Detail");
  EXPECT_TRUE(ContextManager::LoadedContexs().empty());

  // An adapter that never made its sub-view took no context and returns none.
  auto idle = Unstarted();
  Frame();
  GameObject::Destroy(idle->gameObject());
  EXPECT_TRUE(ContextManager::LoadedContexs().empty());
}

}  // namespace
