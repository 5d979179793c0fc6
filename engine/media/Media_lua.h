// Script bindings of audio clips and sources, the animator, video clips and the video player under
// Host.Engine.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the engine core's registrations.
void RegisterMediaLua(lua_State* L);
}  // namespace engine
