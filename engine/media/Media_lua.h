// Script bindings of audio sources, video clips and the video player under Host.Engine.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the engine's and the asset types' registrations.
void RegisterMediaLua(lua_State* L);
}  // namespace engine
