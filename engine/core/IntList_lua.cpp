// Host.Engine.IntList: the host list of integers with its members, a 0-based indexer (list[0]) and
// conversion to and from Lua sequences.
#include "engine/core/IntList_lua.h"

#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/IntList.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// Upvalue 1: the type's own __index (a table or a function); upvalue 2: get_Item. Number keys go to
// the indexer, every other key to the members. Only Lua values live in this frame, so the errors
// raised by the calls below unwind nothing of the host.
int IndexerIndex(lua_State* L) {
  const bool number = lua_type(L, 2) == LUA_TNUMBER;
  const int lookup = number ? lua_upvalueindex(2) : lua_upvalueindex(1);
  if (!number && lua_type(L, lookup) == LUA_TTABLE) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lookup);
    return 1;
  }
  lua_pushvalue(L, lookup);
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Upvalue 1: the type's own __newindex; upvalue 2: set_Item.
int IndexerNewIndex(lua_State* L) {
  lua_pushvalue(L, lua_type(L, 2) == LUA_TNUMBER ? lua_upvalueindex(2) : lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_call(L, 3, 0);
  return 0;
}

// Puts the indexer in front of the member lookup of the instance metatable; the accessors are the
// get_Item and set_Item methods registered below.
void InstallIndexer(lua_State* L) {
  lua::detail::ClassMeta& meta = lua::detail::MetaOf<IntList>();
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta);
  const int mt = lua_gettop(L);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &meta.indexKey);
  const int methods = lua_gettop(L);
  struct Hook {
    const char* event;
    const char* accessor;
    lua_CFunction fn;
  };
  for (const Hook& hook :
       {Hook{"__index", "get_Item", &IndexerIndex}, Hook{"__newindex", "set_Item", &IndexerNewIndex}}) {
    lua_getfield(L, mt, hook.event);
    if (lua_tocfunction(L, -1) == hook.fn) {  // already installed in this machine
      lua_pop(L, 1);
      continue;
    }
    lua_getfield(L, methods, hook.accessor);
    lua_pushcclosure(L, hook.fn, 2);
    lua_setfield(L, mt, hook.event);
  }
  lua_pop(L, 2);
}

}  // namespace

void RegisterIntListLua(lua_State* L) {
  lua::Class<IntList>(L, "Engine.IntList")
      .ByReference()
      .Function("New",
                [](std::optional<std::vector<int>> items) {
                  return std::make_shared<IntList>(items.value_or(std::vector<int>{}));
                })
      .Function("FromTable",
                [](std::vector<int> items) { return std::make_shared<IntList>(std::move(items)); })
      .Property("Count", &IntList::Count)
      .Method("Add", &IntList::Add)
      .Method("Insert", &IntList::Insert)
      .Method("Remove", &IntList::Remove)
      .Method("RemoveAt", &IntList::RemoveAt)
      .Method("Clear", &IntList::Clear)
      .Method("Contains", &IntList::Contains)
      .Method("IndexOf", &IntList::IndexOf)
      .Method("get_Item", &IntList::Get)
      .Method("set_Item", &IntList::Set)
      .Method("ToTable", [](const IntList& list) { return list.items(); })
      .Metamethod("__len", &IntList::Count)
      .ToString(
          [](const IntList& list) { return fmt::format("IntList[{}]", fmt::join(list.items(), ", ")); });
  InstallIndexer(L);
}

}  // namespace engine
