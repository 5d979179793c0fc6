// Exposes the binding context, the registry, the adapter base and the collector to scripts.
#include "binding/Binding_lua.h"

#include <stdexcept>

#include "binding/AdapterBase.h"
#include "binding/Collector.h"
#include "binding/Context.h"
#include "binding/ContextManager.h"
#include "engine/core/Behaviour.h"
#include "lua/Binding.h"

namespace {

// Morvel.Context(vmName), Morvel.Context(compiled) or Morvel.Context(): always in the calling machine,
// which the context only refers to, since the machine holds the script's handle to the context.
std::shared_ptr<Morvel::Context> NewContext(lua_State* L, lua::Rest args) {
  // The context needs the lua::Vm that wraps this state, not just the raw state, so a state
  // without one is refused before any argument is looked at.
  lua::Vm* vm = lua::Vm::From(L);
  if (vm == nullptr) throw std::logic_error("Morvel.Context needs a machine made by lua::Vm");
  lua::VmRef machine(*vm);
  // A first argument that tests false counts as missing and gives a context with empty options and
  // no attach function.
  if (args.values.empty() || !args.values[0]) return std::make_shared<Morvel::Context>(machine);
  const lua::Value& first = args.values[0];
  // The exact type is tested, so a number is not turned into a name: Morvel.Context(5) falls
  // through to the argument error below.
  if (first.Type() == LUA_TSTRING) {
    first.Push(L);
    // Copied into a std::string before the pop, because Lua guarantees the pointer only while the
    // value is on the stack.
    std::string vmName = lua_tostring(L, -1);
    lua_pop(L, 1);
    return std::make_shared<Morvel::Context>(vmName, machine);
  }
  if (first.Type() == LUA_TFUNCTION) return std::make_shared<Morvel::Context>(first, machine);
  throw lua::ArgError("Morvel.Context takes a view-model name, a compiled options function, or nothing");
}

// Collector.CollectInto(view, roles): Collect's three lists written into roles[1], roles[2] and
// roles[3], tables the caller keeps from one attach to the next (missing ones are made). A recycled
// list row is collected on every move; reusing its tables leaves the collector nothing to find.
void CollectInto(lua_State* L, const std::shared_ptr<engine::GameObject>& view, const lua::Value& roles) {
  if (roles.Type() != LUA_TTABLE) throw lua::ArgError("Collector.CollectInto needs a table of three lists");
  // Collecting comes before any table is touched, so a view that Collect rejects leaves the
  // caller's lists as they were.
  const auto lists = Morvel::WexelAdapter::Collector::Collect(view);
  // The loop keeps the roles table and the current list on the stack and pushes further values
  // above them.
  luaL_checkstack(L, 4, "collecting adapters");
  roles.Push(L);
  // An absolute index keeps pointing at the roles table while lists and adapters are pushed on top
  // of it.
  const int rolesIndex = lua_gettop(L);
  for (size_t k = 0; k < lists.size(); ++k) {
    const auto slot = static_cast<lua_Integer>(k + 1);
    // lua_rawgeti pushes the slot's value and returns its type. Whatever is not a table, nil
    // included, is popped and replaced by a new table sized for this role.
    if (lua_rawgeti(L, rolesIndex, slot) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_createtable(L, static_cast<int>(lists[k].size()), 0);
      // lua_rawseti pops the value it stores, so a second reference is pushed first; the list
      // itself stays on top to be filled.
      lua_pushvalue(L, -1);
      lua_rawseti(L, rolesIndex, slot);
    }
    // Declared outside the loop because the clean-up below carries on from it: after two adapters
    // i is 3.
    lua_Integer i = 1;
    for (const auto& adapter : lists[k]) {
      lua::Stack<std::shared_ptr<Morvel::AdapterBase>>::Push(L, adapter);
      lua_rawseti(L, -2, i++);
    }
    // Entries of a longer earlier collection.
    for (auto n = static_cast<lua_Integer>(lua_rawlen(L, -1)); i <= n; ++i) {
      // Clears the tail left by a longer list. With five old entries and two new ones, slots 3 to
      // 5 become nil; when the new list is at least as long, the loop does not run.
      lua_pushnil(L);
      lua_rawseti(L, -2, i);
    }
    // Drops the list so that each round starts with the roles table on top again.
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace

void RegisterBindingLua(lua_State* L) {
  using Morvel::AdapterBase;
  using Morvel::Context;

  lua::Class<AdapterBase>(L, "Morvel.AdapterBase")
      .Base<engine::Behaviour>()
      .Field("BindTo", &AdapterBase::BindTo)
      .Field("NotSub", &AdapterBase::NotSub)
      .Field("SrcBind", &AdapterBase::SrcBind)
      .Field("parentBindTo", &AdapterBase::parentBindTo)
      .Method("UpdateBindTo", &AdapterBase::UpdateBindTo);

  lua::Class<Morvel::RawAdapterBase>(L, "Morvel.RawAdapterBase")
      .Base<engine::Component>()
      .Field("BindTo", &Morvel::RawAdapterBase::BindTo);

  lua::Class<Morvel::HostModule>(L, "Morvel.HostModule").Base<engine::Object>();

  lua::Class<Morvel::WexelAdapter::Collector>(L, "Morvel.WexelAdapter.Collector")
      .Function("Collect", &Morvel::WexelAdapter::Collector::Collect)
      .Function("CollectInto", &CollectInto);

  // Scripts construct contexts through NewContext, which picks the constructor from the argument.
  // The attach function, options and disposeLuaEnv have getters only, while the three hooks can
  // also be assigned.
  lua::Class<Context>(L, "Morvel.Context")
      .Function("New", &NewContext)
      .Method("Compile", &Context::Compile)
      .Method("init", &Context::init)
      .Method("Attach",
              [](Context& c, std::shared_ptr<engine::GameObject> view, std::optional<bool> throwIfFound) {
                // The flag is optional for scripts; left out, it means false, so attaching a view
                // twice does nothing. Detach treats its own flag the same way.
                c.Attach(view, throwIfFound.value_or(false));
              })
      .Method("Detach",
              [](Context& c, std::shared_ptr<engine::GameObject> view, std::optional<bool> throwIfNotFound) {
                c.Detach(view, throwIfNotFound.value_or(false));
              })
      .Method("ReloadModule", &Context::ReloadModule)
      .Method("AddHostModule", &Context::AddHostModule)
      .Method("Dispose", &Context::Dispose)
      .Property("attach", [](const Context& c) { return c.attach; })
      .Property("options", [](const Context& c) { return c.options; })
      .Property("disposeLuaEnv", [](const Context& c) { return c.disposeLuaEnv; })
      .Property(
          "commandSetter", [](const Context& c) { return c.commandSetter; },
          [](Context& c, Morvel::ModuleSetter setter) { c.commandSetter = std::move(setter); })
      .Property(
          "exportSetter", [](const Context& c) { return c.exportSetter; },
          [](Context& c, Morvel::ModuleSetter setter) { c.exportSetter = std::move(setter); })
      .Property(
          "reload", [](const Context& c) { return c.reload; },
          [](Context& c, Morvel::ReloadCallback callback) { c.reload = std::move(callback); });

  lua::Class<ContextTable>(L, "ContextTable")
      .Field("context", &ContextTable::context)
      .Field("refCount", &ContextTable::refCount);

  // The LoadedContexs lambda returns by value, so a script reads a copy of the map: changing that
  // copy does not alter the registry, though its entries share the same contexts. _insetance reads
  // the instance without creating it.
  lua::Class<ContextManager>(L, "ContextManager")
      .Base<engine::Object>()
      .StaticProperty("Instance", &ContextManager::Instance)
      .StaticProperty("_insetance", &ContextManager::_insetance)
      .StaticProperty("LoadedContexs", [] { return ContextManager::LoadedContexs(); })
      .Function("Get", &ContextManager::Get)
      .Function("Dispose", [](const std::string& vmName) { ContextManager::Dispose(vmName); });
}
