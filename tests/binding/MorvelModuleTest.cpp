// The binding module of the demo content against probe adapters: what attach writes and installs,
// how changes reach the adapters, and that detach leaves nothing behind.
#include <algorithm>

#include "BindingFixture.h"
#include "binding/Context.h"

using probes::ButtonAdapter;
using probes::InputAdapter;
using probes::ListAdapter;
using probes::TextAdapter;

namespace {
// Holds one of each kind of path the tests bind: a plain member, a member of a nested observable,
// members of list items, the list itself and a method.
constexpr const char* PROFILE_VM = R"(
local morvel = require 'morvel'
local vm = morvel.observable {
  title = "Welcome",
  user = morvel.observable { name = "Ann" },
  items = morvel.list {
    morvel.observable { name = "sword" },
    morvel.observable { name = "shield" },
    morvel.observable { name = "bow" },
  },
  clicks = {},
}
function vm:onBuy(arg) self.clicks[#self.clicks + 1] = arg end
return vm
)";
}  // namespace

class MorvelModule : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    // The source must be registered before anything requires it, and the context for this name is
    // made on the next line.
    modules["ProfileVM"] = PROFILE_VM;
    context = std::make_shared<Morvel::Context>("ProfileVM", vm);
    view = engine::GameObject::Create("profile");
    SetGlobal("view", view);
  }
  // Puts the adapter on a child of the view. Only the view is passed to Attach, so adapters are
  // found below it and must be added before that call.
  template <typename T>
  std::shared_ptr<T> Adapter(const std::string& path) {
    auto a = engine::GameObject::Create(path, view->transform())->AddComponent<T>();
    a->BindTo = path;
    return a;
  }
  // Counts the watchers of the whole module, not of one view, so tests compare it with an earlier
  // reading.
  int Watchers() { return std::stoi(Eval("return require('morvel').watcherCount()")); }
  // Since require returns the same table each time, the code changes the very view-model the
  // context has bound.
  void Run(const std::string& code) { vm->DoString("local vm = require 'ProfileVM'\n" + code, "=(test)"); }

  std::shared_ptr<Morvel::Context> context;
  std::shared_ptr<engine::GameObject> view;
};

using Shown = std::vector<std::string>;

TEST_F(MorvelModule, ConsumersAreWrittenDuringAttachAndOnEveryChange) {
  auto title = Adapter<TextAdapter>("title");
  auto name = Adapter<TextAdapter>("user.name");
  // List positions count from 1 as in Lua, so items[3] is the bow.
  auto item = Adapter<TextAdapter>("items[3].name");
  context->Attach(view);
  EXPECT_EQ(title->shown, Shown{"Welcome"});
  EXPECT_EQ(name->shown, Shown{"Ann"});
  EXPECT_EQ(item->shown, Shown{"bow"});

  Run("vm.title = 'Hello'");
  Run("vm.user.name = 'Bo'");
  Run("vm.user = require('morvel').observable { name = 'Cy' }");  // a new table along the path
  Run("vm.items[3].name = 'axe'");
  EXPECT_EQ(title->shown, (Shown{"Welcome", "Hello"}));
  // "Cy" arrives although the table that held "Bo" was replaced: a watcher follows the path, not
  // the table it first found there.
  EXPECT_EQ(name->shown, (Shown{"Ann", "Bo", "Cy"}));
  EXPECT_EQ(item->shown, (Shown{"bow", "axe"}));
  Run("vm.title = 'Hello'");  // the same value is no change
  EXPECT_EQ(title->shown.size(), 2u);
}

TEST_F(MorvelModule, ListsAreShownAsTheirLengthAndRewrittenWhenItemsComeAndGo) {
  auto list = Adapter<ListAdapter>("items");
  context->Attach(view);
  Run("vm.items:add(require('morvel').observable { name = 'staff' })");
  Run("vm.items:remove(1)");
  Run("vm.items:remove(1)");
  Run("vm.items[1].name = 'renamed'");  // an item's member is not the list's business
  // The list starts with 3 items; one add gives 4 and two removes give 3 and then 2. A fifth entry
  // would mean that the rename of an item had reached the list's adapter.
  EXPECT_EQ(list->lengths, (std::vector<size_t>{3, 4, 3, 2}));
}

TEST_F(MorvelModule, ProducersStoreAndEmittersDeliverAtTheirPaths) {
  auto input = Adapter<InputAdapter>("user.name");
  auto buy = Adapter<ButtonAdapter>("onBuy");
  auto mirror = Adapter<TextAdapter>("user.name");
  context->Attach(view);
  // Typing stores the text at the adapter's path, and the second adapter on that path is then
  // written as for any other change.
  input->Type("Dee");
  EXPECT_EQ(Eval("return require('ProfileVM').user.name"), "Dee");
  EXPECT_EQ(mirror->shown, (Shown{"Ann", "Dee"}));
  EXPECT_EQ(input->shown, Shown{"Ann"}) << "the reporting adapter is not written back";

  // The click's argument reaches onBuy with the view-model as self, which is how it can append to
  // clicks.
  buy->Click("sword");
  buy->Click("bow");
  EXPECT_EQ(Eval("return table.concat(require('ProfileVM').clicks, ',')"), "sword,bow");
}

TEST_F(MorvelModule, DetachRemovesEveryWatcherAndCallbackAcrossCycles) {
  auto title = Adapter<TextAdapter>("title");
  auto item = Adapter<TextAdapter>("items[2].name");
  auto list = Adapter<ListAdapter>("items");
  auto input = Adapter<InputAdapter>("user.name");
  auto buy = Adapter<ButtonAdapter>("onBuy");
  // The baseline is taken before the first attach, and each cycle must return to it exactly. A
  // watcher left behind by one detach would show at once.
  const int before = Watchers();
  for (int cycle = 0; cycle < 3; ++cycle) {
    context->Attach(view);
    EXPECT_GT(Watchers(), before);
    context->Detach(view);
    EXPECT_EQ(Watchers(), before) << "cycle " << cycle;
  }
  EXPECT_FALSE(input->onValueChange);
  EXPECT_FALSE(buy->onAction);

  const size_t shown = title->shown.size();
  // Touches all three paths that were watched, so any surviving watcher would write to its
  // adapter.
  Run("vm.title = 'after'; vm.items[2].name = 'late'; vm.items:add({})");
  EXPECT_EQ(title->shown.size(), shown) << "a detached view hears nothing";
  // One write for each of the three attaches and none for the change made after the last detach.
  EXPECT_EQ(item->shown.size(), 3u);
  EXPECT_EQ(list->lengths.size(), 3u);
}

TEST_F(MorvelModule, RecycledItemIsBoundAtItsRewrittenPath) {
  auto name = Adapter<TextAdapter>("name");
  name->UpdateBindTo("items[1]", 0);
  context->Attach(view);
  context->Detach(view);
  // The new prefix applies to the authored path "name", not to the already rewritten one, giving
  // items[2].name.
  name->UpdateBindTo("items[2]", 1);
  context->Attach(view);
  Run("vm.items[1].name = 'stale'; vm.items[2].name = 'fresh'");
  // "sword" comes from the first attach, "shield" from the second and "fresh" from the change.
  // "stale" was written to the old row and must not appear.
  EXPECT_EQ(name->shown, (Shown{"sword", "shield", "fresh"}));
}

// A recycling list may move a row while a change is being delivered, and the row's new binding
// reuses the watcher tokens of its old one: the row hears that change only through its new binding,
// never once more through a watcher the delivery had listed before the move.
TEST_F(MorvelModule, AViewReboundWhileAChangeIsDeliveredIsWrittenOnceAtItsNewPath) {
  constexpr int ROWS = 16;  // the delivery order is the token table's: many rows fall after the move
  std::vector<std::shared_ptr<engine::GameObject>> rows;
  std::vector<std::shared_ptr<TextAdapter>> names;
  for (int i = 0; i < ROWS; ++i) {
    rows.push_back(engine::GameObject::Create("row"));
    names.push_back(rows.back()->AddComponent<TextAdapter>());
    names.back()->BindTo = "name";
    names.back()->UpdateBindTo("items[1]", 0);
    // Every row is attached as a view of its own, so the script below can detach and rebind them
    // one at a time.
    context->Attach(rows.back());
    SetGlobal("row" + std::to_string(i), rows.back());
    SetGlobal("name" + std::to_string(i), names.back());
  }
  SetGlobal("context", context);
  // This watcher runs in the same delivery as the rows' own watchers, and moves every row to
  // items[2] in the middle of it.
  Run("require('morvel').watch(vm, 'items', function()\n"
      "  for i = 0, " +
      std::to_string(ROWS - 1) +
      " do\n"
      "    context:Detach(_G['row' .. i])\n"
      "    _G['name' .. i]:UpdateBindTo('items[2]', 1)\n"
      "    context:Attach(_G['row' .. i])\n"
      "  end\n"
      "end)");
  // Replacing the whole list changes the path items and with it every row's items[1].name, so the
  // watchers of all rows are due in one delivery.
  Run("local morvel = require 'morvel'\n"
      "vm.items = morvel.list { morvel.observable { name = 'first' }, morvel.observable { name = 'second' } "
      "}");
  for (int i = 0; i < ROWS; ++i) {
    const Shown& shown = names[i]->shown;
    EXPECT_EQ(shown.back(), "second") << "row " << i;
    // A row reached before the move may have shown "first" as well, which is allowed. "second"
    // must come exactly once, from the new attach; a second copy would come from an old watcher
    // listed under a reused token.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "second"), 1) << "row " << i;
  }
  for (const auto& row : rows)
    context->Detach(row);
}
