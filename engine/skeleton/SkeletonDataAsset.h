// Skeleton data as a bundle asset: the skeleton document and the atlas packed beside it, read once
// and shared by every skeleton shown from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace engine::skeleton {

class SkeletonDataAsset : public Object {
 public:
  SkeletonDataAsset(std::string name, std::shared_ptr<SkeletonData> data, Atlas atlas)
      : data_(std::move(data)), atlas_(std::move(atlas)) {
    SetName(std::move(name));
  }
  std::string TypeName() const override { return "SkeletonDataAsset"; }
  const std::shared_ptr<SkeletonData>& data() const { return data_; }
  const Atlas& atlas() const { return atlas_; }

  // The decoded picture of each atlas page, in page order, as whoever loads the asset finds them
  // (pages are separate assets beside it); a page not found stays null.
  const std::vector<std::shared_ptr<Texture2D>>& pageTextures() const { return pageTextures_; }
  void SetPageTextures(std::vector<std::shared_ptr<Texture2D>> textures);
  // The material its skeletons are drawn with: the UI material with the first page as its main
  // texture (none while that page is unknown). Made once and shared, so graphics of one asset batch.
  std::shared_ptr<Material> PrimaryMaterial();

  // Reads the stored form, {"skeleton": document, "atlas": document}; throws SkeletonDataException
  // naming the document and the place in it that is wrong.
  static std::shared_ptr<SkeletonDataAsset> Read(std::string name, std::string_view stored);

 private:
  std::shared_ptr<SkeletonData> data_;
  Atlas atlas_;
  std::vector<std::shared_ptr<Texture2D>> pageTextures_;
  std::shared_ptr<Material> primaryMaterial_;
};

// Installs the bundle reader of skeleton data assets and makes the skeleton UI graphic buildable by
// its type name, "SkeletonGraphic"; safe to call more than once.
void RegisterSkeletonTypes();

}  // namespace engine::skeleton
