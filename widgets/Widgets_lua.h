// Script bindings of the widget components (AudioManager, MySound, VideoMng).
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the engine, media and asset registrations.
void RegisterWidgetsLua(lua_State* L);
