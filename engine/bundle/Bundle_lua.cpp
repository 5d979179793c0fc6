// Exposes bundles and the asset types they hold to scripts.
#include "engine/bundle/Bundle_lua.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "lua/Binding.h"

namespace engine {

// Registers the bundle layer's types with one Lua state, each with Object as its base. Text
// assets, bundles and manifests get properties and methods here, while textures, sprites and audio
// clips are registered by name and base only.
void RegisterBundleLua(lua_State* L) {
  lua::Class<TextAsset>(L, "Engine.TextAsset")
      .Base<Object>()
      .Property("text", [](const TextAsset& t) { return t.text(); })
      .Property("bytes",
                [](const TextAsset& t) { return std::vector<uint8_t>(t.bytes().begin(), t.bytes().end()); });
  // LoadText fixes the asset type to TextAsset, because LoadAsset is a template and a binding
  // needs one concrete instance of it. The result has the type registered just above.
  lua::Class<AssetBundle>(L, "Engine.AssetBundle")
      .Base<Object>()
      .Method("Contains", &AssetBundle::Contains)
      .Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
      .Method("LoadText",
              [](AssetBundle& b, const std::string& name) { return b.LoadAsset<TextAsset>(name); });
  lua::Class<AssetBundleManifest>(L, "Engine.AssetBundleManifest")
      .Base<Object>()
      .Method("GetAllAssetBundles", &AssetBundleManifest::GetAllAssetBundles)
      .Method("GetDirectDependencies", &AssetBundleManifest::GetDirectDependencies)
      .Method("GetAllDependencies", &AssetBundleManifest::GetAllDependencies);
  lua::Class<Texture2D>(L, "Engine.Texture2D").Base<Object>();
  lua::Class<Sprite>(L, "Engine.Sprite").Base<Object>();
  lua::Class<AudioClip>(L, "Engine.AudioClip").Base<Object>();
}

}  // namespace engine
