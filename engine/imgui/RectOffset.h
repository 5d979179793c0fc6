// Edge offsets of a rectangle (padding inside a control, margins around it in layouts), in GUI
// pixels.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  constexpr RectOffset() = default;
  constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  // The rectangle grown by the offsets, and shrunk by them.
  Rect Add(const Rect& r) const {
    return {r.x - left, r.y - top, r.width + static_cast<float>(horizontal()),
            r.height + static_cast<float>(vertical())};
  }
  Rect Remove(const Rect& r) const {
    return {r.x + left, r.y + top, r.width - static_cast<float>(horizontal()),
            r.height - static_cast<float>(vertical())};
  }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

}  // namespace engine
