// Feeds arbitrary bytes to the bundle reader: opening must either refuse the image or give a bundle
// whose every asset loads (or is refused) as every type without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSetup.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/DocumentAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareFuzzing();
  auto bundle =
      engine::AssetBundle::LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames()) {
    bundle->LoadAsset<engine::TextAsset>(name);
    bundle->LoadAsset<engine::JsonAsset>(name);
    bundle->LoadAsset<engine::Sprite>(name);
    bundle->LoadAsset<engine::AudioClip>(name);
    bundle->LoadAsset<engine::ObjectTemplate>(name);
    bundle->LoadAsset<engine::SceneAsset>(name);
    bundle->LoadAsset<engine::AssetBundleManifest>(name);
    bundle->LoadBytes(name);
  }
  bundle->Unload(true);
  return 0;
}
