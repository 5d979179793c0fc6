// Script bindings of MyUtils.Common and the patch list records.
#include "assets/Common_lua.h"

#include <optional>
#include <string>
#include <vector>

#include "assets/Common.h"
#include "assets/Patch.h"
#include "engine/core/Log.h"
#include "lua/Binding.h"

namespace MyUtils {
namespace {

// Common.Hash(k1, v1, k2, v2, ...): a table of the pairs, keys and values alternating. An odd count
// logs the error and gives nothing; a key given twice fails as adding to a hash table does, also when
// its first value was nil (which a Lua table cannot hold, so the keys seen are kept apart).
int Hash(lua_State* L) {
  lua::detail::GuardStack(L);
  int count = lua_gettop(L);
  if (count % 2 != 0) {
    engine::Debug::LogError("Tween Error: Hash requires an even number of arguments!");
    return 0;
  }
  lua_createtable(L, 0, count / 2);
  int table = lua_gettop(L);
  lua_createtable(L, 0, count / 2);
  int seen = lua_gettop(L);
  for (int i = 1; i < count; i += 2) {
    if (lua_isnil(L, i)) return luaL_error(L, "Hash: key #%d is nil; keys cannot be null", (i + 1) / 2);
    if (lua_type(L, i) == LUA_TNUMBER && lua_tonumber(L, i) != lua_tonumber(L, i)) {
      return luaL_error(L, "Hash: key #%d is NaN; keys must compare equal to themselves", (i + 1) / 2);
    }
    lua_pushvalue(L, i);
    if (lua_rawget(L, seen) != LUA_TNIL) {
      const char* key = luaL_tolstring(L, i, nullptr);
      return luaL_error(L, "Hash: an item with the same key has already been added (key #%d, '%s')",
                        (i + 1) / 2, key);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, i);
    lua_pushboolean(L, 1);
    lua_rawset(L, seen);
    lua_pushvalue(L, i);
    lua_pushvalue(L, i + 1);
    lua_rawset(L, table);
  }
  lua_settop(L, table);
  return 1;
}

// Common.StrReplace(str, {a, b, ...}) or Common.StrReplace(str, a, b, ...).
std::string StrReplace(lua_State* L, const std::string& str, lua::Rest rest) {
  std::vector<std::string> args;
  if (rest.values.size() == 1 && rest.values[0].Type() == LUA_TTABLE) {
    rest.values[0].Push(L);
    try {
      args = lua::Stack<std::vector<std::string>>::Get(L, -1);
    } catch (...) {
      lua_pop(L, 1);
      throw;
    }
    lua_pop(L, 1);
  } else {
    for (const lua::Value& v : rest.values) {
      v.Push(L);
      try {
        args.push_back(lua::Stack<std::string>::Get(L, -1));
      } catch (...) {
        lua_pop(L, 1);
        throw;
      }
      lua_pop(L, 1);
    }
  }
  return Common::StrReplace(str, args);
}

}  // namespace

void RegisterCommonLua(lua_State* L) {
  // Hash works on any Lua values, so it is a plain C function rather than a converted one.
  lua::Class<Common>(L, "MyUtils.Common")
      .RawFunction("Hash", &Hash)
      .Function("StrReplace", &StrReplace)
      .Function("GetOffset", &Common::GetOffset)
      .Function("AesEncrypt", &Common::AesEncrypt)
      .Function("AesDecrypt", &Common::AesDecrypt);

  // Both constructors in one: ABObj() leaves every field none, ABObj(ABName, Hash, Dependencies)
  // sets them all (a nil argument stays none).
  lua::Class<ABObj>(L, "MyUtils.ABObj")
      .Constructor<std::optional<std::string>, std::optional<std::string>,
                   std::optional<std::vector<std::string>>>()
      .Field("ABName", &ABObj::ABName)
      .Field("Hash", &ABObj::Hash)
      .Field("Dependencies", &ABObj::Dependencies);
  lua::Class<Patch>(L, "MyUtils.Patch")
      .Constructor<std::optional<std::string>, std::optional<std::vector<ABObj>>>()
      .Field("version", &Patch::version)
      .Field("abList", &Patch::abList)
      .Method("ToJson", [](const Patch& p) { return p.ToJson(false); })
      .Function("FromJson", [](const std::string& text) { return Patch::FromJson(text); });
}

}  // namespace MyUtils
