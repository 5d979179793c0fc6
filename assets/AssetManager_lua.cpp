// Host.MyUtils.AssetManager: every static operation, Instance, _insetance and Patch.
#include "assets/AssetManager_lua.h"

#include "assets/AssetManager.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/GameObject.h"
#include "lua/Binding.h"

namespace MyUtils {

// Functions whose C++ signature suits scripts as it stands are bound by pointer; the lambdas adapt
// the rest, either by filling in an optional argument or by converting the result. Patch gets a
// setter as well as a getter, so scripts can replace the list.
void RegisterAssetManagerLua(lua_State* L) {
  lua::Class<AssetManager>(L, "MyUtils.AssetManager")
      .Base<engine::Object>()
      .StaticProperty("Instance", &AssetManager::Instance)
      .StaticProperty("_insetance", &AssetManager::insetance)
      .StaticProperty("Patch", &AssetManager::GetPatch, &AssetManager::SetPatch)
      .Function("GetStreamingAssetsPath", &AssetManager::GetStreamingAssetsPath)
      .Function("GetPatchPath", &AssetManager::GetPatchPath)
      .Function("GetManifest", &AssetManager::GetManifest)
      .Function("GetAbDependencies", &AssetManager::GetAbDependencies)
      .Function("LoadAb", &AssetManager::LoadAb)
      .Function("getHotAbHash", &AssetManager::getHotAbHash)
      .Function("GetAbPathAndName", &AssetManager::GetAbPathAndName)
      .Function(
          "LoadABFileAsync",
          [](std::string value, std::function<void()> finish,
             std::function<void(const std::string&, float)> update) -> std::shared_ptr<engine::RoutineStep> {
            // The arguments arrive by value and are moved on, which spares a second copy of the
            // callbacks. ToStep converts the result to the shared RoutineStep that the lambda
            // declares.
            return AssetManager::LoadABFileAsync(std::move(value), std::move(finish), std::move(update))
                .ToStep();
          })
      .Function("LoadAsset",
                [](const std::optional<std::string>& value, std::optional<bool> fileAb) {
                  // An omitted or nil fileAb counts as false, while a nil value is passed through
                  // as none. The lambda is needed because a default argument is not part of a C++
                  // function's type, so a bound pointer could not supply it.
                  return AssetManager::LoadAsset(value, fileAb.value_or(false));
                })
      .Function("LoadText", &AssetManager::LoadText)
      .Function("LoadSprite", &AssetManager::LoadSprite)
      .Function("LoadAudio",
                [](const std::optional<std::string>& value, std::optional<bool> fileAb) {
                  // Same default for fileAb as in LoadAsset.
                  return AssetManager::LoadAudio(value, fileAb.value_or(false));
                })
      .Function("NewPrefab",
                [](const std::optional<std::string>& path, std::shared_ptr<engine::Transform> parent,
                   const std::string& name, std::optional<bool> fileAb) {
                  // fileAb comes last so that a script can leave it out.
                  return AssetManager::NewPrefab(path, parent, name, fileAb.value_or(false));
                })
      .Function("GetVideoUrl", &AssetManager::GetVideoUrl)
      .Function("assetBundleDict", &AssetManager::assetBundleDict)
      .Function("openOrder", &AssetManager::openOrder);
}

}  // namespace MyUtils
