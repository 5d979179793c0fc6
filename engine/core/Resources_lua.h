// Script binding of the built-in resources, Host.Engine.Resources.
#pragma once

struct lua_State;

namespace engine {

// Add with lua::Vm::AddRegistration after the engine core's and the bundle's registrations, so loaded
// assets reach scripts as their own types.
void RegisterResourcesLua(lua_State* L);

}  // namespace engine
