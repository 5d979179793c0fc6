// Script bindings of the rendering data under Host.Engine: Shader, Material, Mesh, Renderer,
// SkinnedMeshRenderer, LineRenderer, ParticleSystem and Light.
#pragma once

struct lua_State;

namespace engine {

// Add with lua::Vm::AddRegistration after the engine core's and the bundle's registrations.
void RegisterRenderersLua(lua_State* L);

}  // namespace engine
