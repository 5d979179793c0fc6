// Script bindings of the engine web request under Host.Engine (WebRequest).
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the engine's registrations.
void RegisterWebRequestLua(lua_State* L);
}  // namespace engine
