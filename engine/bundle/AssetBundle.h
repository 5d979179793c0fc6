// Opened bundle files. A bundle is read from a byte offset into its file (the filler before it is
// never read), from an ordinary file or from a package ("jar:file://PATH!/assets/NAME"). Opening
// validates the whole file; a truncated, corrupt or foreign file is logged as an error and gives no
// bundle. Assets are loaded by name (the lower-case file name without extension) and type.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/detail/NameIndex.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class AssetBundle;
class TextAsset;
class JsonAsset;
class Texture2D;
class Sprite;
class AudioClip;
class ObjectTemplate;
class SceneAsset;
class AssetBundleManifest;

// The request of LoadFromFileAsync: the file is read and checked on the bundle worker, progress and
// completion are observed on the main thread; assetBundle() is null until done, and after a failure.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  void Report(float p) { SetProgress(p); }
  void Finish(std::shared_ptr<AssetBundle> bundle) {
    bundle_ = std::move(bundle);
    Complete();
  }
  std::shared_ptr<AssetBundle> bundle_;
};

class AssetBundle : public Object {
 public:
  // Opens the bundle that starts `offset` bytes into `path`. nullptr (error logged) when it is missing,
  // truncated, corrupt or not a bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint64_t offset = 0);
  // Opens it on the bundle worker. Main thread only; the request completes on a later main-thread drain.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                                     uint64_t offset = 0);
  // Opens a bundle image held in memory (from its header on); `label` names it in errors.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string image, const std::string& label);

  std::string TypeName() const override { return "AssetBundle"; }

  // Asset names are matched ignoring ASCII case.
  bool Contains(std::string_view name) const;
  std::vector<std::string> GetAllAssetNames() const;
  const std::vector<BundleEntry>& entries() const { return entries_; }

  // The asset `name` as a T, or nullptr when the bundle has no asset of that name that loads as T
  // (logged when the asset exists but its data is damaged). T is one of TextAsset (text, json and bytes
  // assets), JsonAsset (json assets and text that parses), Texture2D and Sprite (images),
  // AudioClip, ObjectTemplate, SceneAsset, AssetBundleManifest, or a type an installed reader makes
  // (AssetReaders: animator controllers, animation clips). Repeated loads give the same object.
  template <typename T>
  std::shared_ptr<T> LoadAsset(const std::string& name) {
    return std::static_pointer_cast<T>(LoadRead(name, typeid(T)));
  }
  // The asset `name` as its own stored type.
  std::shared_ptr<Object> LoadAsset(const std::string& name);
  // The raw stored bytes of `name`, or none.
  std::optional<std::string> LoadBytes(std::string_view name) const;

  // Releases the bundle's data. With `unloadAllLoadedObjects`, assets loaded from it are destroyed too
  // (IsNull turns true for them); otherwise they stay usable. The bundle itself becomes destroyed.
  void Unload(bool unloadAllLoadedObjects);

  // For LoadFromFile: the file and its data, checked.
  struct Parsed;

 private:
  enum class Kind { Natural, Text, Json, Texture, Sprite, Audio, Template, Scene, Manifest };
  std::shared_ptr<Object> Load(const std::string& name, Kind kind);
  std::shared_ptr<Object> Make(const BundleEntry& entry, Kind kind);
  // Through an installed reader of the asset's stored type for `type`.
  std::shared_ptr<Object> LoadRead(const std::string& name, std::type_index type);
  std::shared_ptr<Object> Read(size_t index, std::type_index type);
  static std::shared_ptr<AssetBundle> FromParsed(Parsed parsed, const std::string& label);

  std::string image_;
  uint64_t dataStart_ = 0;
  std::vector<BundleEntry> entries_;
  // Name (any letter case) -> index rows with that name, in file order.
  detail::NameIndex byName_;
  std::map<std::pair<size_t, Kind>, std::shared_ptr<Object>> loaded_;
  // By index row and reader, so a load as the asset's own type and a typed load share the object.
  std::map<std::pair<size_t, const void*>, std::shared_ptr<Object>> read_;
};

template <>
std::shared_ptr<TextAsset> AssetBundle::LoadAsset<TextAsset>(const std::string& name);
template <>
std::shared_ptr<JsonAsset> AssetBundle::LoadAsset<JsonAsset>(const std::string& name);
template <>
std::shared_ptr<Texture2D> AssetBundle::LoadAsset<Texture2D>(const std::string& name);
template <>
std::shared_ptr<Sprite> AssetBundle::LoadAsset<Sprite>(const std::string& name);
template <>
std::shared_ptr<AudioClip> AssetBundle::LoadAsset<AudioClip>(const std::string& name);
template <>
std::shared_ptr<ObjectTemplate> AssetBundle::LoadAsset<ObjectTemplate>(const std::string& name);
template <>
std::shared_ptr<SceneAsset> AssetBundle::LoadAsset<SceneAsset>(const std::string& name);
template <>
std::shared_ptr<AssetBundleManifest> AssetBundle::LoadAsset<AssetBundleManifest>(const std::string& name);
template <>
std::shared_ptr<Object> AssetBundle::LoadAsset<Object>(const std::string& name);

}  // namespace engine
