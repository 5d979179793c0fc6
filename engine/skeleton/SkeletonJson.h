// Reads skeleton data from the JSON document described in docs/skeleton-format.md. Lengths and
// positions are multiplied by `scale`, so art made at one size can be shown at another.
#pragma once

#include <memory>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonJson {
 public:
  explicit SkeletonJson(float scale = 1) : scale_(scale) {}
  // Throws SkeletonDataException naming the place in the document that is wrong.
  std::shared_ptr<SkeletonData> Read(std::string_view json) const;

 private:
  float scale_;
};

}  // namespace engine::skeleton
