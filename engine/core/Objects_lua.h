// Script bindings of the scene objects under Host.Engine: Object, GameObject, Component, Behaviour
// (with Lua frame routines), Transform, RectTransform, Camera, Scene, SceneManager and ObjectTemplate.
#pragma once

struct lua_State;

namespace engine {

// Registers the types with one machine, after the maths values and the routine types; add it with
// lua::Vm::AddRegistration before the registrations of components derived from them.
void RegisterObjectsLua(lua_State* L);

}  // namespace engine
