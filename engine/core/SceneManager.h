// Loading scenes by name from scene documents, the active scene, objects that survive loads, and the
// scene-loaded event. Where documents and the assets they name come from is pluggable, so this layer
// knows nothing of bundles: the asset manager installs the source and the resolver.
//
// Timing: LoadScene called outside a frame applies at once; called during a frame (from a callback,
// routine or hook) it applies at the end of that frame, after the end-of-frame routines. LoadSceneAsync
// applies at the main-thread drain of the next frame and completes its operation there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Scene.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
 public:
  using SceneSource = std::function<std::shared_ptr<SceneAsset>(const std::string& name)>;
  using AssetResolver =
      std::function<std::shared_ptr<Object>(const std::string& path, const std::string& typeName)>;
  using SceneLoaded = std::function<void(Scene, LoadSceneMode)>;

  static void SetSceneSource(SceneSource source);
  static void SetAssetResolver(AssetResolver resolver);
  // The asset at `path` through the resolver; null when there is none (or no resolver).
  static std::shared_ptr<Object> ResolveAsset(const std::string& path, const std::string& typeName);

  // Loads the named scene (see the banner for when). Single mode first destroys every object of the
  // loaded scenes except those kept with DontDestroyOnLoad. False (with an error in the log) when the
  // source has no scene of that name.
  static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Builds a scene from a document at once (the same as a load outside a frame).
  static Scene LoadSceneFromAsset(const SceneAsset& asset, const std::string& name,
                                  LoadSceneMode mode = LoadSceneMode::Single);
  // Completes when the scene is loaded; done with no scene when the source has none (logged).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);

  static Scene GetActiveScene();
  static bool SetActiveScene(const Scene& scene);
  static Scene GetSceneByName(const std::string& name);
  static int sceneCount();
  // The loaded scene at `index` (0 to sceneCount() - 1), in load order; throws std::out_of_range
  // naming the valid range for another index.
  static Scene GetSceneAt(int index);

  // Moves a root object (or a component's object, when it is a root) to the scene that survives loads.
  static void DontDestroyOnLoad(const std::shared_ptr<Object>& object);
  // The scene holding the surviving objects.
  static Scene DontDestroyOnLoadScene();

  // Called after every load, once the scene's objects are awake. Returns an id for removal.
  static int AddSceneLoaded(SceneLoaded handler);
  static void RemoveSceneLoaded(int id);
};

}  // namespace engine
