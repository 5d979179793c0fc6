// Bundle readers of the animation asset types: both are JSON documents (docs/animator-format.md).
#include "engine/media/AnimationAssets.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetReaders.h"
#include "engine/core/Log.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/RuntimeAnimatorController.h"

namespace engine {

namespace {

template <typename T>
std::shared_ptr<Object> ReadDocument(const std::string& name, std::string_view bytes, std::string* error) {
  auto doc = nlohmann::ordered_json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) {
    *error = "not valid JSON";
    return nullptr;
  }
  std::string problem;
  std::shared_ptr<T> asset = T::FromJson(doc, name, &problem);
  if (!asset) {
    *error = problem;
    return nullptr;
  }
  // A readable asset with a bad part still loads; the part is skipped, and said so.
  if (!problem.empty()) Debug::LogWarningf("{} '{}': {}", asset->TypeName(), name, problem);
  return asset;
}

}  // namespace

void RegisterAnimationTypes() {
  AssetReaders::Install(AssetType::AnimatorController, typeid(RuntimeAnimatorController),
                        &ReadDocument<RuntimeAnimatorController>);
  AssetReaders::Install(AssetType::AnimationClip, typeid(AnimationClip), &ReadDocument<AnimationClip>);
}

}  // namespace engine
