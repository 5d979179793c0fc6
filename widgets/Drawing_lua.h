// Script bindings of the drawing components: Host.BaseImage, Host.CircleImage, Host.DrawLine,
// Host.MyDrawLine, Host.Guide, Host.EventPermeate, Host.MapScrollView and Host.MapScrollFollow.
#pragma once

struct lua_State;

// Registers them with one machine, after the engine's bindings; add it with lua::Vm::AddRegistration.
void RegisterDrawingLua(lua_State* L);
