// Reading script results as text in tests.
#pragma once

#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <string_view>

#include "lua/Value.h"
#include "lua/Vm.h"

namespace testsupport {

// A value as Lua's tostring writes it.
inline std::string LuaText(lua_State* L, const lua::Value& value) {
  value.Push(L);
  std::string text = luaL_tolstring(L, -1, nullptr);
  lua_pop(L, 2);
  return text;
}

// The first result of running `code` in `vm`, as text; "" when the chunk returns nothing.
inline std::string EvalText(lua::Vm& vm, std::string_view code, const std::string& chunkName = "=(test)") {
  auto results = vm.DoString(code, chunkName);
  return results.empty() ? "" : LuaText(vm.State(), results[0]);
}

}  // namespace testsupport
