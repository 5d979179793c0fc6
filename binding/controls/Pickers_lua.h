// Script bindings of the quantity pickers: Host.MyScrollBar and Host.MySlider.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the adapters' registrations (the pickers' `output` is a
// Morvel.MyTextAdapter).
void RegisterPickersLua(lua_State* L);
