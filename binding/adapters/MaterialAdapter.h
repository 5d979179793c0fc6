// Gives an image a fresh material of the shader "Custom/<value>", or its default material back.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/ui/Image.h"

namespace Morvel {

class MaterialAdapter : public AdapterBaseT<engine::Image>, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.MaterialAdapter";
  static constexpr const char* SHADER_PREFIX = "Custom/";
  // A missing value or "null" goes back to the default material; an unknown shader changes nothing.
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
