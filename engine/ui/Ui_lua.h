// Script bindings of the UI toolkit under Host.Engine.UI, Host.Engine.EventSystems and Host.Engine
// (Input, KeyCode, TouchPhase).
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the engine's registrations.
void RegisterUiLua(lua_State* L);
}  // namespace engine
