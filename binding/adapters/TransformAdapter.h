// Moves and scales its own object by a bound map: "x" and "y" replace the position (local with
// "rt", else world), "scaleX" and "scaleY" the local scale.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"

namespace Morvel {

class TransformAdapter : public AdapterBase,
                         public DataConsumerT<std::optional<std::map<std::string, float>>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.TransformAdapter";
  // A missing value does nothing. Both the position's third coordinate and the scale's third
  // component are written as 0: the object is flat in its canvas.
  void SetValue(std::optional<std::map<std::string, float>> v) override;
};

}  // namespace Morvel
