// The bundle reader of skeleton data assets (docs/bundle-format.md, docs/skeleton-format.md).
#include "engine/skeleton/SkeletonDataAsset.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetReaders.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine::skeleton {

std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::Read(std::string name, std::string_view stored) {
  auto doc = nlohmann::json::parse(stored, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("skeleton") || !doc.contains("atlas"))
    throw SkeletonDataException("must be an object with \"skeleton\" and \"atlas\" documents");
  std::shared_ptr<SkeletonData> data;
  try {
    data = SkeletonJson().Read(doc["skeleton"].dump());
  } catch (const SkeletonDataException& e) {
    throw SkeletonDataException(std::string("skeleton: ") + e.what());
  }
  try {
    return std::make_shared<SkeletonDataAsset>(std::move(name), std::move(data),
                                               Atlas::Read(doc["atlas"].dump()));
  } catch (const SkeletonDataException& e) {
    throw SkeletonDataException(std::string("atlas: ") + e.what());
  }
}

void RegisterSkeletonTypes() {
  AssetReaders::Install(
      AssetType::SkeletonData, typeid(SkeletonDataAsset),
      [](const std::string& name, std::string_view bytes, std::string* error) -> std::shared_ptr<Object> {
        try {
          return SkeletonDataAsset::Read(name, bytes);
        } catch (const SkeletonDataException& e) {
          *error = e.what();
          return nullptr;
        }
      });
}

}  // namespace engine::skeleton
