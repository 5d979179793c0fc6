// Script bindings of the outline mesh effect: Host.MyOutline.
#pragma once

struct lua_State;

// Registers it with one machine, after the engine's bindings; add it with lua::Vm::AddRegistration.
void RegisterMyOutlineLua(lua_State* L);
