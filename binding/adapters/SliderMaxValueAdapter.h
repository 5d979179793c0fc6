// Sets a slider's range from a bound count: 1..count (0..1 for a count below 2), at most 1..100.
#pragma once

#include "binding/AdapterBase.h"
#include "engine/ui/Slider.h"

namespace Morvel {

class SliderMaxValueAdapter : public AdapterBaseT<engine::Slider>, public DataConsumerT<int> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.SliderMaxValueAdapter";
  static constexpr int MAX_CAP = 100;
  void SetValue(int v) override;
};

}  // namespace Morvel
