// Script binding of the callback shapes host code calls into Lua with: Host.Lua.Action(fn),
// Host.Lua.ActionString(fn), ... make a host callback of a Lua function, which `Invoke` (or a call)
// runs through the host, as engine and platform code would.
#pragma once

struct lua_State;

namespace lua {

// Add with lua::Vm::AddRegistration.
void RegisterDelegatesLua(lua_State* L);

}  // namespace lua
