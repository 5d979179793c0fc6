// What a subsystem's *_lua.cpp includes to expose its types: conversions, bound functions, classes,
// enumerations, and calls from host code into Lua values.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lua/Class.h"
#include "lua/Delegates.h"
#include "lua/Function.h"
#include "lua/Stack.h"
#include "lua/Value.h"
#include "lua/Vm.h"

namespace lua {

// True for nil, nothing, and a host engine object that has been destroyed (engine equality with none).
bool IsNull(lua_State* L, int idx);

// The script name of the class table at idx ("Engine.Camera"), or nothing for other values.
std::optional<std::string> ClassNameAt(lua_State* L, int idx);

// Calls a Lua function held by host code; a Lua error is thrown as lua::Error with the traceback.
template <typename R = void, typename... A>
R Call(const Value& fn, A&&... args) {
  return detail::CallValue<R>(fn, std::forward<A>(args)...);
}

}  // namespace lua
