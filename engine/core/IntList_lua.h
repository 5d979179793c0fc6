// Script binding of the host's list of integers, Host.Engine.IntList.
#pragma once

struct lua_State;

namespace engine {

// Add with lua::Vm::AddRegistration after the engine core's registrations.
void RegisterIntListLua(lua_State* L);

}  // namespace engine
