#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void Scrollbar::SetSize(float size) {
  size_ = std::clamp(size, 0.0f, 1.0f);
  UpdateHandle();
}

void Scrollbar::SetValue(float value) {
  value_ = std::clamp(value, 0.0f, 1.0f);
  UpdateHandle();
}

void Scrollbar::UpdateHandle() {
  if (!handleRect || IsNull(handleRect)) return;
  // The handle spans `size` of the track, its start sliding over the rest as value goes 0 to 1.
  float start = (1 - size_) * value_;
  Vector2 min = handleRect->anchorMin();
  Vector2 max = handleRect->anchorMax();
  min.x = start;
  max.x = start + size_;
  handleRect->SetAnchorMin(min);
  handleRect->SetAnchorMax(max);
}

void Scrollbar::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("size", size_);
  f("value", value_);
  f("handleRect", handleRect);
  if (f.reading()) UpdateHandle();
}

}  // namespace engine
