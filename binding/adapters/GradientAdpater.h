// Switches a gradient effect by a bound "direction,preset" text: preset 0 turns the effect off,
// direction 0 is horizontal and anything else vertical, and presets count from 1.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "widgets/MyGradient.h"

namespace Morvel {

class GradientAdpater : public AdapterBaseT<MyUtils::MyGradient>,
                        public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.GradientAdpater";
  // An empty or missing value changes nothing; one without a second piece is an error. A preset
  // number that does not parse or names no preset takes the first preset.
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
