// SliderAdapter: slider values.
#include "binding/adapters/SliderAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void SliderAdapter::SetValue(float v) {
  Checked(Target, "Target").SetValue(v);
}

}  // namespace Morvel
