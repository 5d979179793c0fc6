// Script bindings of the skeletal runtime under Host.Engine: skeleton data, skins, posed skeletons with
// their bones and slots, and the track player with its callbacks.
#pragma once

struct lua_State;

namespace engine::skeleton {
// Add with lua::Vm::AddRegistration after the bundle registrations (the data asset is an engine object).
void RegisterSkeletonLua(lua_State* L);
}  // namespace engine::skeleton
