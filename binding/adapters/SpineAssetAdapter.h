// Loads the skeleton data a bound value names into an avatar.
#pragma once

#include <optional>
#include <string>

#include "avatar/MySpine.h"
#include "binding/AdapterBase.h"

namespace Morvel {

class SpineAssetAdapter : public AdapterBaseT<MySpine>, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.SpineAssetAdapter";
  // An empty or missing value loads nothing: the avatar keeps what it shows.
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
