// Moves a slider to the bound value.
#pragma once

#include "binding/AdapterBase.h"
#include "engine/ui/Slider.h"

namespace Morvel {

class SliderAdapter : public AdapterBaseT<engine::Slider>, public DataConsumerT<float> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.SliderAdapter";
  void SetValue(float v) override;
};

}  // namespace Morvel
