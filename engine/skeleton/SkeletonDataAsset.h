// Skeleton data as a bundle asset: the skeleton document and the atlas packed beside it, read once
// and shared by every skeleton shown from it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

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

  // Reads the stored form, {"skeleton": document, "atlas": document}; throws SkeletonDataException
  // naming the document and the place in it that is wrong.
  static std::shared_ptr<SkeletonDataAsset> Read(std::string name, std::string_view stored);

 private:
  std::shared_ptr<SkeletonData> data_;
  Atlas atlas_;
};

// Installs the bundle reader of skeleton data assets; safe to call more than once.
void RegisterSkeletonTypes();

}  // namespace engine::skeleton
