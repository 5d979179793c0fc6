// Script bindings of the engine layer under Host.Engine: maths values, the clock, the log, scene
// objects, components, transforms, cameras, scenes, the application and screen facts, and frame
// routines written in Lua.
#pragma once

struct lua_State;

namespace lua {

// Registers every engine type with one machine; add it with lua::Vm::AddRegistration before the
// registrations of types derived from engine types.
void RegisterEngineLua(lua_State* L);

// Parts of RegisterEngineLua.
void RegisterEngineMathLua(lua_State* L);
void RegisterEngineObjectsLua(lua_State* L);
void RegisterEngineServicesLua(lua_State* L);
void RegisterEngineDeviceLua(lua_State* L);

}  // namespace lua
