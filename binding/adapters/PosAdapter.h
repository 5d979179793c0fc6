// Moves its own object by a bound map: "x" and "y" replace coordinates, "rt" picks the local
// position, "rect" the layout rectangle's anchored position, neither the world position.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"

namespace Morvel {

class PosAdapter : public AdapterBase, public DataConsumerT<std::optional<std::map<std::string, float>>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.PosAdapter";
  // A missing value does nothing. In the local and world spaces the third coordinate becomes 0.
  void SetValue(std::optional<std::map<std::string, float>> v) override;
};

}  // namespace Morvel
