// Script bindings of the asset manager (Host.MyUtils.AssetManager). The engine asset types it hands out
// (text assets, bundles, sprites, audio clips, object templates) are bound beside the engine folders
// that define them.
#pragma once

struct lua_State;

namespace MyUtils {

// Registers it with one machine, after the engine's types; add it with lua::Vm::AddRegistration.
void RegisterAssetManagerLua(lua_State* L);

}  // namespace MyUtils
