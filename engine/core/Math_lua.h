// Script bindings of the maths values under Host.Engine: vectors, quaternion, colour, rectangle,
// bounds, rays and Mathf.
#pragma once

struct lua_State;

namespace engine {

// Registers the values with one machine; add it with lua::Vm::AddRegistration.
void RegisterMathLua(lua_State* L);

}  // namespace engine
