// The one way assets are loaded: an asset path names a bundle (its directory + ".ab", or a bundle of
// its own), the bundle comes from the patch folder when the patch list names a newer copy and from
// the package otherwise, its dependencies are opened first, and every bundle opened stays open for
// the rest of the process. A missing asset is none, never an error. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/Patch.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AssetBundleManifest;
class GameObject;
class Transform;
}  // namespace engine

namespace MyUtils {

class AssetManager : public engine::Object {
 public:
  using BundleTable = std::map<std::string, std::shared_ptr<engine::AssetBundle>>;

  std::string TypeName() const override { return "AssetManager"; }

  // The shared instance (`_insetance` to scripts), created on first use.
  static std::shared_ptr<AssetManager> Instance();
  // The shared instance if one was made, without making it.
  static const std::shared_ptr<AssetManager>& insetance();

  // The current patch list (`Patch` to scripts): none until the hot updater publishes one.
  static const std::shared_ptr<MyUtils::Patch>& GetPatch();
  static void SetPatch(std::shared_ptr<MyUtils::Patch> patch);

  // "jar:file://" + the package + "!/assets/".
  static std::string GetStreamingAssetsPath();
  // The persistent data folder + "/patch/".
  static std::string GetPatchPath();

  // The package's bundle manifest, opened from the bundle file "AssetBundles" (byte 0) on first use;
  // null (error logged) while it cannot be read.
  static std::shared_ptr<engine::AssetBundleManifest> GetManifest();

  // Dependencies of `abName`: with `isHot` false every direct and indirect one the manifest records,
  // deepest first; with `isHot` true the patch list entry's own list (empty without one).
  static std::vector<std::string> GetAbDependencies(const std::string& abName, bool isHot);

  // Opens the bundle file `name` as bundle `abName` at its offset, its dependencies first, or returns
  // the table's entry. A bundle that failed to open is recorded as null and never tried again.
  static std::shared_ptr<engine::AssetBundle> LoadAb(const std::string& name, const std::string& abName,
                                                     bool isHot);

  // The patch list's Hash for `abName` (exact match, first entry), or none.
  static std::optional<std::string> getHotAbHash(const std::string& abName);

  // [file path, bundle name] of asset path `value`; `fileAb` selects the asset's own bundle. A patched
  // bundle whose Hash would leave the patch folder gets an empty file path (error logged).
  static std::pair<std::string, std::string> GetAbPathAndName(const std::string& value, bool fileAb);

  // A frame routine that opens the own bundle of `value` in the background (dependencies are not
  // opened), reporting progress each frame through `updateCallBack(value, progress)` and then calling
  // `finishCallBack`. A bundle already in the table keeps its entry; the callback still comes.
  static engine::Routine LoadABFileAsync(std::string value, std::function<void()> finishCallBack,
                                         std::function<void(const std::string&, float)> updateCallBack);

  // The asset `value` (any letter case) as a T, or null when there is no value, no bundle or no
  // such asset. T is an engine asset type the bundle layer loads (TextAsset, Sprite, ...).
  template <typename T>
  static std::shared_ptr<T> LoadAsset(const std::optional<std::string>& value, bool fileAb) {
    std::string assetName;
    engine::AssetBundle* bundle = OpenFor(value, fileAb, assetName);
    if (!bundle) return nullptr;
    return bundle->template LoadAsset<T>(assetName);
  }

  // Typed forms of LoadAsset<T>: an object template, a text asset, a sprite, an audio clip. Text and
  // sprites always come from their directory's bundle.
  static std::shared_ptr<engine::ObjectTemplate> LoadAsset(const std::optional<std::string>& value,
                                                           bool fileAb);
  static std::shared_ptr<engine::TextAsset> LoadText(const std::optional<std::string>& value);
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::optional<std::string>& value);
  static std::shared_ptr<engine::AudioClip> LoadAudio(const std::optional<std::string>& value, bool fileAb);

  // A copy of the object template at `path` under `parent`, named `name`, at local position zero and
  // scale one; null (logged) when there is no such template.
  static std::shared_ptr<engine::GameObject> NewPrefab(const std::optional<std::string>& path,
                                                       const std::shared_ptr<engine::Transform>& parent,
                                                       const std::string& name, bool fileAb);

  // Makes scenes and the assets scene documents name come from bundles through this manager: scene
  // "Main" is the scene asset "main" of bundle "scenes.ab" (content file scenes/Main.scene.json).
  static void InstallEngineHooks();

  // The package asset root followed by `value`, unchanged.
  static std::string GetVideoUrl(const std::string& value);

  // Every bundle opened so far (null for the ones that failed).
  static const BundleTable& assetBundleDict();
  // Names of the bundles in the order their files were opened (or failed to), for diagnostics.
  static const std::vector<std::string>& openOrder();

  // Forgets the patch list, the manifest and every opened bundle (tests start from nothing).
  static void ResetForTests();

 private:
  // Opens the bundle of `value` (any letter case) and sets `assetName` to the lower-case name of the
  // asset inside it. Null for a missing value (no bundle touched) and for a bundle that failed to
  // open. The table keeps every bundle for the process, so the pointer stays valid.
  static engine::AssetBundle* OpenFor(const std::optional<std::string>& value, bool fileAb,
                                      std::string& assetName);
};

}  // namespace MyUtils
