// The bundle reader of skeleton data assets (docs/bundle-format.md, docs/skeleton-format.md).
#include "engine/skeleton/SkeletonDataAsset.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetReaders.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/media/Material.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/ui/Graphic.h"

namespace engine::skeleton {

// Turns stored bytes into a skeleton data asset and gives its skeletons one shared material. Read
// splits the outer document in two and turns each half back into text, because the skeleton and
// atlas readers take text. Page textures are set separately, before or after the material is first
// asked for; either order leaves the first page as its main texture.
std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::Read(std::string name, std::string_view stored) {
  auto doc = nlohmann::json::parse(stored, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("skeleton") || !doc.contains("atlas"))
    throw SkeletonDataException(
        "skeleton data asset: must be an object with \"skeleton\" and \"atlas\" documents");
  // Each reader's messages already say which document is wrong ("skeleton data: ...", "atlas: ...").
  std::shared_ptr<SkeletonData> data = SkeletonJson().Read(doc["skeleton"].dump());
  return std::make_shared<SkeletonDataAsset>(std::move(name), std::move(data),
                                             Atlas::Read(doc["atlas"].dump()));
}

void SkeletonDataAsset::SetPageTextures(std::vector<std::shared_ptr<Texture2D>> textures) {
  pageTextures_ = std::move(textures);
  // A material already made is changed in place, so graphics holding it get the new page; an empty
  // list clears its texture.
  if (primaryMaterial_)
    primaryMaterial_->SetMainTexture(pageTextures_.empty() ? nullptr : pageTextures_.front());
}

std::shared_ptr<Material> SkeletonDataAsset::PrimaryMaterial() {
  if (!primaryMaterial_) {
    // Works on a copy, so the name and texture set here do not reach the default UI material.
    primaryMaterial_ = std::make_shared<Material>(*Graphic::defaultGraphicMaterial());
    primaryMaterial_->SetName(name() + " Material");
    if (!pageTextures_.empty()) primaryMaterial_->SetMainTexture(pageTextures_.front());
  }
  return primaryMaterial_;
}

void RegisterSkeletonTypes() {
  ComponentRegistry::Register<SkeletonGraphic>("SkeletonGraphic");
  AssetReaders::Install(
      AssetType::SkeletonData, typeid(SkeletonDataAsset),
      [](const std::string& name, std::string_view bytes, std::string* error) -> std::shared_ptr<Object> {
        // Only SkeletonDataException becomes an error text with a null result; other exceptions
        // pass on to the caller.
        try {
          return SkeletonDataAsset::Read(name, bytes);
        } catch (const SkeletonDataException& e) {
          *error = e.what();
          return nullptr;
        }
      });
}

}  // namespace engine::skeleton
