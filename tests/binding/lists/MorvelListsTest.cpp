// The demo's binding module driving host adapters in a real scene: the conversion of view-model data
// to the adapters' value types, changes reaching every bound consumer including recycled list items,
// and a long scrolling session that leaves no binding, context or Lua reference behind.
#include <lua.hpp>

#include <map>

#include "ListsFixture.h"
#include "binding/adapters/AdapterComponents.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/ButtonAdapter.h"
#include "binding/lists/LoopListAdapterV2.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Ui_lua.h"

using listprobes::NameLabel;

namespace {

// Consumers of the value types adapters take.
template <typename T>
class Probe : public Morvel::AdapterBase, public Morvel::DataConsumerT<T> {
 public:
  std::vector<T> shown;
  void SetValue(T value) override { shown.push_back(std::move(value)); }
};
using IntsProbe = Probe<std::vector<int>>;
using StringsProbe = Probe<std::vector<std::string>>;
using FloatMapProbe = Probe<std::map<std::string, float>>;
using TextMapProbe = Probe<std::map<std::string, std::string>>;

template <typename P, typename T>
void RegisterProbe(lua_State* L, const char* name) {
  lua::Class<P>(L, name).template Base<Morvel::AdapterBase>().Property(
      "Value", [](const P&) { return lua::Value(); }, [](P& p, T v) { p.SetValue(std::move(v)); });
}

void RegisterValueProbesLua(lua_State* L) {
  RegisterProbe<IntsProbe, std::vector<int>>(L, "Test.IntsProbe");
  RegisterProbe<StringsProbe, std::vector<std::string>>(L, "Test.StringsProbe");
  RegisterProbe<FloatMapProbe, std::map<std::string, float>>(L, "Test.FloatMapProbe");
  RegisterProbe<TextMapProbe, std::map<std::string, std::string>>(L, "Test.TextMapProbe");
}

constexpr const char* STATS_VM = R"(
local morvel = require 'morvel'
return morvel.observable {
  heroes = morvel.list { morvel.observable { name = 'Ann' }, morvel.observable { name = 'Bo' } },
  levels = morvel.list { 3, 5, 8 },
  tags = morvel.list { 'new', 'hot' },
  plainIds = { 7, 9 },
  plainRecords = { { id = 1 }, { id = 2 }, { id = 3 } },
  stats = morvel.observable { attack = 1.5, defence = 2 },
  labels = morvel.observable { title = 'Shop', hint = 'Buy' },
}
)";

class MorvelLists : public ListsTest {
 protected:
  void AddTestRegistrations() override { lua::Vm::AddRegistration(&RegisterValueProbesLua); }
  void SetUp() override {
    ListsTest::SetUp();
    modules["StatsVM"] = STATS_VM;
    root = engine::GameObject::Create("StatsView");
  }
  void TearDown() override {
    context.reset();
    root.reset();
    ListsTest::TearDown();
  }
  template <typename P>
  std::shared_ptr<P> Bind(const std::string& path) {
    auto probe = engine::GameObject::Create(path, root->transform())->AddComponent<P>();
    probe->BindTo = path;
    return probe;
  }
  void Attach() {
    context = ContextManager::Get("StatsVM");
    context->Attach(root);
  }

  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<Morvel::Context> context;
};

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;
using FloatMap = std::map<std::string, float>;
using TextMap = std::map<std::string, std::string>;

TEST_F(MorvelLists, ViewModelDataIsConvertedToTheAdaptersValueTypes) {
  auto heroes = Bind<IntsProbe>("heroes");
  auto levels = Bind<IntsProbe>("levels");
  auto tags = Bind<StringsProbe>("tags");
  auto plainIds = Bind<IntsProbe>("plainIds");
  auto plainRecords = Bind<IntsProbe>("plainRecords");
  auto stats = Bind<FloatMapProbe>("stats");
  auto labels = Bind<TextMapProbe>("labels");
  Attach();
  EXPECT_EQ(heroes->shown, (std::vector<Ints>{{1, 2}})) << "a list of records: its item numbers";
  EXPECT_EQ(levels->shown, (std::vector<Ints>{{3, 5, 8}})) << "a list of numbers: the numbers";
  EXPECT_EQ(tags->shown, (std::vector<Strings>{{"new", "hot"}}));
  EXPECT_EQ(plainIds->shown, (std::vector<Ints>{{7, 9}}));
  EXPECT_EQ(plainRecords->shown, (std::vector<Ints>{{1, 2, 3}}));
  EXPECT_EQ(stats->shown, (std::vector<FloatMap>{{{"attack", 1.5f}, {"defence", 2.0f}}}));
  EXPECT_EQ(labels->shown, (std::vector<TextMap>{{{"hint", "Buy"}, {"title", "Shop"}}}));

  struct Change {
    const char* code;
    size_t heroes, levels, tags, stats, labels;  // writes each consumer has had after the change
  };
  const Change changes[] = {
      {"vm.heroes[1].name = 'Cy'", 1, 1, 1, 1, 1},  // a member of an item: not the list's business
      {"vm.heroes:add(morvel.observable { name = 'Di' })", 2, 1, 1, 1, 1},
      {"vm.levels[2] = 6", 2, 2, 1, 1, 1},  // a list of values shows its values
      {"vm.tags:remove(1)", 2, 2, 2, 1, 1},
      {"vm.stats.attack = 4", 2, 2, 2, 2, 1},
      {"vm.labels.title = 'Market'", 2, 2, 2, 2, 2},
      {"vm.stats = morvel.observable { attack = 0.25 }", 2, 2, 2, 3, 2},
  };
  for (const Change& c : changes) {
    Run(std::string("local morvel = require 'morvel'; local vm = require 'StatsVM'\n") + c.code);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(heroes->shown.size(), c.heroes);
    EXPECT_EQ(levels->shown.size(), c.levels);
    EXPECT_EQ(tags->shown.size(), c.tags);
    EXPECT_EQ(stats->shown.size(), c.stats);
    EXPECT_EQ(labels->shown.size(), c.labels);
  }
  EXPECT_EQ(heroes->shown.back(), (Ints{1, 2, 3}));
  EXPECT_EQ(levels->shown.back(), (Ints{3, 6, 8}));
  EXPECT_EQ(tags->shown.back(), (Strings{"hot"}));
  EXPECT_EQ(labels->shown.back().at("title"), "Market");
  EXPECT_EQ(stats->shown.back(), (FloatMap{{"attack", 0.25f}}));
  Run("require('StatsVM').stats.defence = 1");  // the new table is watched, the old one forgotten
  EXPECT_EQ(stats->shown.back(), (FloatMap{{"attack", 0.25f}, {"defence", 1.0f}}));
  EXPECT_EQ(stats->shown.size(), 4u);
}

TEST_F(MorvelLists, AValueOfTheWrongShapeIsAnErrorForWhoeverChangedIt) {
  auto levels = Bind<IntsProbe>("levels");
  Attach();
  EXPECT_THROW(Run("require('StatsVM').levels[1] = 'three'"), std::exception);
  EXPECT_EQ(levels->shown.size(), 1u);
}

// The number of host references into the machine's registry: live references hold the value they
// refer to, freed ones an integer link of the free list.
int RegistryReferences(lua_State* L) {
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
    if (lua_isinteger(L, -2) && lua_tointeger(L, -2) > LUA_RIDX_LAST && !lua_isnumber(L, -1)) ++count;
    lua_pop(L, 1);
  }
  return count;
}

class ShopList : public ListsTest {
 protected:
  void AddTestRegistrations() override {
    lua::Vm::AddRegistration(&engine::RegisterUiLua);
    lua::Vm::AddRegistration(&RegisterAdaptersLua);
  }
  // A shop view: a recycling list in a scroll view 500 high, bound to the list of "ShopVM".
  void Open() {
    view = MakeScrollView(500);
    list = view.content->gameObject()->AddComponent<LoopListAdapterV2>();
    list->Item = ItemTemplate(380, 90, true);
    list->SpacingSize = {15, 10};
    list->BindTo = "list";
    list->luaVM = "ShopVM";
    root = engine::GameObject::Create("ShopView");
    view.scroll->transform()->root()->SetParent(root->transform(), false);
    // What a Lua view component does: take the view-model's context and attach its own object.
    ContextManager::Get("ShopVM")->Attach(root);
    Frame(step);
  }
  // ... and what it does when the view closes.
  void Close() {
    if (auto it = ContextManager::LoadedContexs().find("ShopVM"); it != ContextManager::LoadedContexs().end())
      it->second.context->Detach(root);
    ContextManager::Dispose("ShopVM");
    engine::GameObject::Destroy(root);
    list.reset();
    root.reset();
    view = {};
  }
  void TearDown() override {
    list.reset();
    root.reset();
    view = {};
    ListsTest::TearDown();
  }
  std::shared_ptr<NameLabel> Label(int child) const {
    return view.content->GetChild(child)->gameObject()->GetComponent<NameLabel>();
  }
  int Morvel(const std::string& counter) { return EvalInt("return require('morvel')." + counter + "()"); }
  double LuaKilobytes() {
    return std::stod(
        Eval("collectgarbage('collect'); collectgarbage('collect'); return collectgarbage('count')"));
  }

  ScrollView view;
  std::shared_ptr<LoopListAdapterV2> list;
  std::shared_ptr<engine::GameObject> root;
};

TEST_F(ShopList, RecycledItemsShowTheRecordNowAtTheirElement) {
  ListModel("ShopVM", 50);
  Open();
  ScrollTo(view, 1100);  // child 0 shows item 12
  ASSERT_EQ(Label(0)->BindTo, "list[12].name");
  EXPECT_EQ(Label(0)->shown.back(), "item 12");

  struct Change {
    const char* code;
    const char* child0;  // what item 12's label shows afterwards
  };
  const Change changes[] = {
      {"vm.list[12].name = 'sword'", "sword"},
      {"vm.list[13].name = 'not this one'", "sword"},
      {"vm.list[12] = morvel.observable { name = 'shield' }", "shield"},  // another record at 12
      {"vm.list[11], vm.list[12] = vm.list[12], vm.list[11]", "item 11"},
  };
  for (const Change& c : changes) {
    Run(std::string("local morvel = require 'morvel'; local vm = require 'ShopVM'\n") + c.code);
    EXPECT_EQ(Label(0)->shown.back(), c.child0) << c.code;
  }
  // A longer list is a new value: the view goes back to the top, and item 12 is the old item 11.
  Run("require('ShopVM').list:insert(1, require('morvel').observable { name = 'first' })");
  EXPECT_EQ(Label(0)->BindTo, "list[1].name");
  EXPECT_EQ(Label(0)->shown.back(), "first");
  ScrollTo(view, 1100);
  EXPECT_EQ(Label(0)->shown.back(), "shield");
}

TEST_F(ShopList, AHundredScrollsThroughTenThousandItemsLeaveNothingBehind) {
  ListModel("ShopVM", 10000);
  Eval("return require('ShopVM')");  // the view-model itself stays loaded, as the game's would
  const int watchersBefore = Morvel("watcherCount");
  const int referencesBefore = RegistryReferences(vm->State());
  const double heapBefore = LuaKilobytes();

  const float bottom = 10000 * 100 + 20 - 500;
  for (int cycle = 0; cycle < 100; ++cycle) {
    Open();
    ASSERT_EQ(view.content->childCount(), 6);
    // Down in 50 steps of 200 rows and back: each step brings a whole window of new rows.
    for (int s = 0; s <= 50; ++s)
      ScrollTo(view, bottom * static_cast<float>(s) / 50);
    EXPECT_EQ(list->firstRow(), 10000 - 6);
    EXPECT_EQ(Label(5)->shown.back(), "item 10000");
    for (int s = 50; s >= 0; --s)
      ScrollTo(view, bottom * static_cast<float>(s) / 50);
    EXPECT_EQ(list->firstRow(), 0);
    EXPECT_EQ(Morvel("viewCount"), 7) << "the view and its six items";
    Close();
    Frame(step);

    ASSERT_EQ(Morvel("viewCount"), 0) << "cycle " << cycle;
    ASSERT_EQ(Morvel("boundCount"), 0) << "cycle " << cycle;
    ASSERT_EQ(Morvel("watcherCount"), watchersBefore) << "cycle " << cycle;
    ASSERT_TRUE(ContextManager::LoadedContexs().empty()) << "cycle " << cycle;
  }
  EXPECT_EQ(RegistryReferences(vm->State()), referencesBefore);
  EXPECT_LT(LuaKilobytes() - heapBefore, 64) << "kilobytes of Lua heap kept";
}

}  // namespace

// The shop's buy button is the adapter a scene holds: recycled into another row, it reports that row,
// whether the row came one at a time or in a jump of a whole window.
TEST_F(ShopList, ARecycledButtonAdapterReportsTheRowItShowsNow) {
  engine::ComponentRegistry::Register<engine::Button>("Button");
  Morvel::RegisterAdapterComponents();
  ListModel("ShopVM", 10000);
  view = MakeScrollView(500);
  list = view.content->gameObject()->AddComponent<LoopListAdapterV2>();
  list->Item = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(
      R"({"name": "Row", "rectTransform": {"sizeDelta": [380, 90]}, "components": [
          {"type": "NameLabel", "fields": {"BindTo": "name"}},
          {"type": "Button"},
          {"type": "Morvel.ButtonAdapter", "fields": {"BindTo": "buy", "data": ["i", "buy"]}}]})"));
  list->SpacingSize = {15, 10};
  list->BindTo = "list";
  list->luaVM = "ShopVM";
  root = engine::GameObject::Create("ShopView");
  view.scroll->transform()->root()->SetParent(root->transform(), false);
  ContextManager::Get("ShopVM")->Attach(root);
  Frame(step);

  struct Case {
    float y;    // the content's anchored y
    int child;  // the recycled view pressed
    const char* reported;
  };
  const Case cases[] = {
      {0, 0, "1 buy"},         {100, 5, "7 buy"},  // one row down: child 5 now shows row 7
      {499900, 0, "5000 buy"},                     // a jump of many windows
      {500000, 0, "5001 buy"}, {0, 2, "3 buy"},    // back to the top
  };
  for (const Case& c : cases) {
    ScrollTo(view, c.y);
    auto row = view.content->GetChild(c.child)->gameObject();
    row->GetComponent<engine::Button>()->onClick().Invoke();
    EXPECT_EQ(Eval("local b = require('ShopVM').bought return b[#b]"), c.reported) << "at y " << c.y;
    EXPECT_EQ(row->GetComponent<Morvel::ButtonAdapter>()->BindTo, "buy");
  }
  ContextManager::LoadedContexs().at("ShopVM").context->Detach(root);
  ContextManager::Dispose("ShopVM");
  engine::GameObject::Destroy(root);
}
