// Script bindings of the Lua view components: MainLuaBehaviour, MyLuaBehaviour and MyInjection.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the engine's and the binding layer's registrations.
void RegisterLuaBehavioursLua(lua_State* L);
