// SliderMaxValueAdapter: slider ranges.
#include "binding/adapters/SliderMaxValueAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Writes the lower bound before the upper: 5 gives 1..5, 1 gives 0..1, 250 stops at 1..100.
void SliderMaxValueAdapter::SetValue(int v) {
  engine::Slider& slider = Checked(Target, "Target");
  slider.SetMinValue(v < 2 ? 0.0f : 1.0f);
  slider.SetMaxValue(static_cast<float>(v < MAX_CAP ? v : MAX_CAP));
}

}  // namespace Morvel
