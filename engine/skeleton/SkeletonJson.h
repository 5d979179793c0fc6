// Reads skeleton data from the JSON document described in docs/skeleton-format.md. Lengths and
// positions are multiplied by `scale`, so art made at one size can be shown at another.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonJson {
 public:
  explicit SkeletonJson(float scale = 1) : scale_(scale) {}
  // Throws SkeletonDataException naming the place in the document that is wrong.
  std::shared_ptr<SkeletonData> Read(std::string_view json) const;

  // Reads one attachment entry of a skin (docs/skeleton-format.md) on its own, as files that hold a
  // single part do: under `name`, with no skin, slot or skeleton data around it. Like every
  // attachment of this runtime it is data only, so no atlas is needed: whoever draws it decides
  // where its picture comes from. A region that gives no size is kLoneRegionSize units square before
  // scaling. Throws SkeletonDataException naming the attachment and the faulty place.
  std::shared_ptr<Attachment> ReadAttachment(const nlohmann::json& entry, const std::string& name) const;
  static constexpr float kLoneRegionSize = 32;

 private:
  float scale_;
};

}  // namespace engine::skeleton
