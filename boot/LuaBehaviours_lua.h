// Script bindings of the Lua view components: MainLuaBehaviour, MyLuaBehaviour and MyInjection.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the engine's and the binding layer's registrations.
void RegisterLuaBehavioursLua(lua_State* L);
// Registers MainLuaBehaviour and MyLuaBehaviour as component types.
void RegisterLuaBehaviourTypes();

// Everything this part of the shell adds to a process: the UI, media, widget and view component
// types by name, and the script bindings of the UI toolkit, media, widgets, the binding layer and the
// view components (added with lua::Vm::AddRegistration, so call it after the engine's registrations
// and before the global host makes its machine).
void RegisterViewsScriptApi();
