// Resources: a thin face over the scene manager's asset lookup.
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

// Passes loads to the scene manager's resolver and answers unload requests with an operation that
// completes itself on construction, so callers can treat it like other asynchronous work.
class FinishedOperation : public AsyncOperation {
 public:
  FinishedOperation() { Complete(); }
};

}  // namespace

std::shared_ptr<Object> Resources::Load(const std::string& path, const std::string& typeName) {
  auto asset = SceneManager::ResolveAsset(path, typeName);
  // A destroyed asset can still be held by a pointer; callers get null instead.
  if (asset && asset->IsDestroyed()) return nullptr;
  return asset;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  static bool told = false;
  if (!told) {
    told = true;
    Debug::Log("Resources.UnloadUnusedAssets does nothing: an asset is freed as soon as nothing holds it");
  }
  return std::make_shared<FinishedOperation>();
}

}  // namespace engine
