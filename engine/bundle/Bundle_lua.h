// Script bindings of the asset types bundles hold under Host.Engine: TextAsset, AssetBundle,
// AssetBundleManifest, Texture2D and Sprite.
#pragma once

struct lua_State;

namespace engine {

// Registers the types with one machine, after the engine core's objects; add it with
// lua::Vm::AddRegistration.
void RegisterBundleLua(lua_State* L);

}  // namespace engine
