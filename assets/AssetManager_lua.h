// Script bindings of the asset manager (Host.MyUtils.AssetManager) and the engine asset types it
// hands out (text assets, bundles, sprites, audio clips, object templates).
#pragma once

struct lua_State;

namespace MyUtils {

// Registers the types with one machine (the engine's types first); add it with lua::Vm::AddRegistration.
void RegisterAssetManagerLua(lua_State* L);

}  // namespace MyUtils
