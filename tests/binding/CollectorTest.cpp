/*
 * Checks how the adapters under a view are sorted into consumers, producers and emitters, and how
 * an adapter's bind path is rewritten for a list element. The collecting tests build a small
 * object tree, name each adapter through BindTo and then compare the lists by those names. Two of
 * them go through the Lua machine of the fixture, with the view handed over as a global, so the
 * conversion of the lists to tables is covered too.
 */
#include "BindingFixture.h"
#include "binding/BindPath.h"
#include "binding/Collector.h"

using Morvel::WexelAdapter::Collector;
using probes::ButtonAdapter;
using probes::InputAdapter;
using probes::TextAdapter;

using CollectorTest = BindingTest;

namespace {
std::vector<std::string> Names(const Collector::Adapters& adapters) {
  std::vector<std::string> names;
  for (auto& a : adapters)
    names.push_back(a->BindTo);
  return names;
}
}  // namespace

TEST_F(CollectorTest, SortsAdaptersByRoleInDepthFirstOrderIncludingInactiveOnes) {
  auto view = engine::GameObject::Create("view");
  // A view without adapters still gives three lists, all empty, so callers can index each role
  // without checking.
  EXPECT_EQ(Collector::Collect(view), std::vector<Collector::Adapters>(3));

  auto input = view->AddComponent<InputAdapter>();
  input->BindTo = "account";
  auto panel = engine::GameObject::Create("panel", view->transform());
  panel->AddComponent<TextAdapter>()->BindTo = "title";
  auto hidden = engine::GameObject::Create("hidden", panel->transform());
  hidden->SetActive(false);
  hidden->AddComponent<ButtonAdapter>()->BindTo = "onLogin";
  auto plain = panel->AddComponent<Morvel::AdapterBase>();
  plain->BindTo = "no role";
  // Added last, yet listed before title, because an object's own components come before those of
  // its children. The input adapter appears in two lists since it both shows and reports text, and
  // the plain adapter appears in none.
  view->AddComponent<TextAdapter>()->BindTo = "subtitle";

  auto roles = Collector::Collect(view);
  ASSERT_EQ(roles.size(), 3u);
  EXPECT_EQ(Names(roles[0]), (std::vector<std::string>{"account", "subtitle", "title"}));
  EXPECT_EQ(Names(roles[1]), (std::vector<std::string>{"account"}));
  EXPECT_EQ(Names(roles[2]), (std::vector<std::string>{"onLogin"}));
}

TEST_F(CollectorTest, CollectIsReachableFromScriptsAsThreeArrays) {
  auto view = engine::GameObject::Create("view");
  view->AddComponent<InputAdapter>()->BindTo = "name";
  SetGlobal("view", view);
  // The result reads as 3 roles, 1 consumer, 1 producer and 0 emitters, followed by the bound
  // name. The role without adapters must be an empty table, since taking the length of nil would
  // raise an error.
  EXPECT_EQ(Eval(R"(
    local r = Host.Morvel.WexelAdapter.Collector.Collect(view)
    return #r .. #r[1] .. #r[2] .. #r[3] .. r[1][1].BindTo
  )"),
            "3110name");
}

// The binding module collects a rebound view into the lists it kept from the view's last attach:
// they must come out as Collect's lists, the same tables, with nothing left from a longer past.
TEST_F(CollectorTest, CollectIntoRefillsTheCallersListsInPlace) {
  auto view = engine::GameObject::Create("view");
  view->AddComponent<InputAdapter>()->BindTo = "name";
  view->AddComponent<TextAdapter>()->BindTo = "title";
  SetGlobal("view", view);
  // The table starts with one list, and the first call adds the other two. Renaming goes through
  // to the host's adapter, so the second call shows the new name under both of its roles.
  EXPECT_EQ(Eval(R"(
    local collector = Host.Morvel.WexelAdapter.Collector
    local consumers = { "stale", "stale", "stale" }
    local roles = { consumers }
    collector.CollectInto(view, roles)
    local before = #roles .. #roles[1] .. #roles[2] .. #roles[3]
    roles[1][1].BindTo = "renamed"
    roles[2][1] = "stale"
    roles[2][2] = "stale"
    collector.CollectInto(view, roles)
    return before .. " " .. tostring(roles[1] == consumers) .. " " .. #roles[1] .. #roles[2] .. #roles[3] .. " " ..
      roles[1][1].BindTo .. "," .. roles[1][2].BindTo .. "," .. roles[2][1].BindTo
  )"),
            "3210 true 210 renamed,title,renamed");
  EXPECT_THROW(Eval("Host.Morvel.WexelAdapter.Collector.CollectInto(view, 3)"), std::exception);
}

TEST_F(CollectorTest, UpdateBindToRewritesFromTheAuthoredPathOnce) {
  struct Case {
    bool notSub;
    const char* afterFirst;
    const char* afterSecond;
  };
  const Case cases[] = {{false, "items[2].name", "items[5].name"}, {true, "name", "name"}};
  for (const auto& c : cases) {
    auto adapter = engine::GameObject::Create("item")->AddComponent<TextAdapter>();
    adapter->BindTo = "name";
    adapter->NotSub = c.notSub;
    // Scripts count elements from 1, so element 2 comes with index 1. The second update must give
    // items[5].name, which works only if the authored name is kept apart from the rewritten
    // BindTo. With NotSub set the path is left alone.
    adapter->UpdateBindTo(Morvel::ElementPath("items", 2), 1);
    EXPECT_EQ(adapter->BindTo, c.afterFirst);
    adapter->UpdateBindTo(Morvel::ElementPath("items", 5), 4);
    EXPECT_EQ(adapter->BindTo, c.afterSecond);
  }
  EXPECT_EQ(Morvel::ElementMemberPath("chat", 3, "text"), "chat[3].text");
}
