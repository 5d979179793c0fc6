// Script bindings of key frames, animation curves, animation events and clips under Host.Engine.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the media registrations.
void RegisterAnimationLua(lua_State* L);
}  // namespace engine
