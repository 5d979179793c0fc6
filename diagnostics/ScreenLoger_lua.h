// Script bindings of the on-screen console: Host.ScreenLoger with the fields scenes and scripts set.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the engine's UI bindings (the key codes).
void RegisterScreenLogerLua(lua_State* L);
