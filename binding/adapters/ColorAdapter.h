// Colours an image from a bound array of red, green, blue and alpha in 0 to 255.
#pragma once

#include <optional>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/ui/Image.h"

namespace Morvel {

class ColorAdapter : public AdapterBaseT<engine::Image>,
                     public DataConsumerT<std::optional<std::vector<int>>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ColorAdapter";
  static constexpr const char* ERROR_PREFIX = "ColorAdapter Error: ";
  // Entries past the fourth are ignored. A missing value or fewer than four entries is logged
  // ("ColorAdapter Error: " and the object's name) and the colour stays.
  void SetValue(std::optional<std::vector<int>> v) override;
};

}  // namespace Morvel
