// Host.Engine.Resources: Load(path[, type]) and UnloadUnusedAssets().
#include "engine/core/Resources_lua.h"

#include <string>

#include "engine/core/Resources.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// The asset type argument: a type name ("Sprite") or a class table (Host.Engine.Sprite); none for
// the asset's own type.
std::string AssetTypeAt(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return {};
  if (auto name = lua::ClassNameAt(L, idx)) {
    size_t dot = name->rfind('.');
    return dot == std::string::npos ? *name : name->substr(dot + 1);
  }
  if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
  throw lua::detail::Expected("asset type (a type name or a class table)", L, idx);
}

struct ResourcesTag {};

}  // namespace

void RegisterResourcesLua(lua_State* L) {
  lua::Class<ResourcesTag>(L, "Engine.Resources")
      .Function("Load",
                [](lua_State* L, std::string path) { return Resources::Load(path, AssetTypeAt(L, 2)); })
      .Function("UnloadUnusedAssets", &Resources::UnloadUnusedAssets);
}

}  // namespace engine
