// Exposes the list adapters to scripts: what the binding module writes (Value), installs (OnAction)
// and what scripts may tune.
#include "binding/lists/Lists_lua.h"

#include <functional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/lists/ListAdapter.h"
#include "binding/lists/LoopListAdapterV2.h"
#include "binding/lists/ScrollBarAdapter.h"
#include "binding/lists/ScrollListAdapter.h"
#include "binding/lists/ScrollListStateAdapter.h"
#include "engine/core/GameObject.h"
#include "lua/Binding.h"

// Each Value setter calls the adapter's SetValue instead of storing a field, so a write from the
// binding module takes the same path as one from C++.
void RegisterListsLua(lua_State* L) {
  // Value is write only for the binding module; reading it gives nil.
  auto none = [](const Morvel::AdapterBase&) { return lua::Value(); };

  // Writing a field only stores it. Show reads SetTop, Delay and the other switches with the next
  // list, Item and InitActive are read as each item is made, and a new luaVM has no effect once a
  // context is held.
  lua::Class<ListAdapter>(L, "ListAdapter")
      .Base<Morvel::AdapterBase>()
      .Field("Item", &ListAdapter::Item)
      .Field("luaVM", &ListAdapter::luaVM)
      .Field("AutoActive", &ListAdapter::AutoActive)
      .Field("InitActive", &ListAdapter::InitActive)
      .Field("SetTop", &ListAdapter::SetTop)
      .Field("Delay", &ListAdapter::Delay)
      .Field("AlawaysDelay", &ListAdapter::AlawaysDelay)
      .Property("Value", none, [](ListAdapter& a, std::vector<int> v) { a.SetValue(std::move(v)); });

  // SetLayOut reads SpacingSize and PaddingTop each time a row is placed, but the row pitch and
  // the content height are worked out only in Show. After changing either from a script, write
  // Value again so that all rows agree.
  lua::Class<LoopListAdapterV2>(L, "LoopListAdapterV2")
      .Base<Morvel::AdapterBase>()
      .Field("Item", &LoopListAdapterV2::Item)
      .Field("SpacingSize", &LoopListAdapterV2::SpacingSize)
      .Field("PaddingTop", &LoopListAdapterV2::PaddingTop)
      .Field("luaVM", &LoopListAdapterV2::luaVM)
      .Property("Value", none, [](LoopListAdapterV2& a, std::vector<int> v) { a.SetValue(std::move(v)); });

  // state is given a getter only, so scripts can read it but not assign it.
  lua::Class<ScrollListAdapter>(L, "ScrollListAdapter")
      .Base<Morvel::AdapterBase>()
      .Method("SetState", &ScrollListAdapter::SetState)
      .Property("state", &ScrollListAdapter::State)
      .Property(
          "OnAction", [](const ScrollListAdapter& a) { return a.OnAction(); },
          [](ScrollListAdapter& a, std::function<void(std::string)> callback) {
            a.SetOnAction(std::move(callback));
          });

  // Target is another adapter, the ScrollListAdapter, while Value here is a string and not a list.
  lua::Class<ScrollListStateAdapter>(L, "ScrollListStateAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Target", [](const ScrollListStateAdapter& a) { return a.Target; },
          [](ScrollListStateAdapter& a, std::shared_ptr<ScrollListAdapter> t) { a.Target = std::move(t); })
      .Property("Value", none, [](ScrollListStateAdapter& a, std::string v) { a.SetValue(std::move(v)); });

  // Play is held weakly: the getter gives null once the object is gone, and assigning it does not
  // keep the object alive. Run reads Delay on every step, so a change also affects a tween already
  // running.
  lua::Class<ScrollBarAdapter>(L, "ScrollBarAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Target", [](const ScrollBarAdapter& a) { return a.Target; },
          [](ScrollBarAdapter& a, std::shared_ptr<engine::Scrollbar> t) { a.Target = std::move(t); })
      .Property(
          "Play", [](const ScrollBarAdapter& a) { return a.Play.lock(); },
          [](ScrollBarAdapter& a, std::shared_ptr<engine::GameObject> play) { a.Play = play; })
      .Field("Delay", &ScrollBarAdapter::Delay)
      .Property("Value", none, [](ScrollBarAdapter& a, float v) { a.SetValue(v); });
}
