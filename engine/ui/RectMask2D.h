// Clips its children to its rectangle without a stencil: pointer hits outside the rectangle (less
// the padding) do not reach them, and the renderer clips each graphic below to the clip rectangle
// (the intersection of every rectangle mask above it) and skips graphics wholly outside it.
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectMask2D : public Behaviour, public ICanvasRaycastFilter {
 public:
  // Insets from the left, bottom, right and top edges (x, y, z, w); negative values widen the clip.
  Vector4 padding() const { return padding_; }
  void SetPadding(Vector4 padding);

  // This mask's own clip rectangle in world space (axis-aligned), padding applied.
  Rect canvasRect() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  // What the renderer applies to a graphic: the world-space rectangle it is clipped to, and whether
  // it lies wholly outside it; nothing when no enabled rectangle mask is above it.
  struct Clip {
    Rect rect;
    bool culled = false;
  };
  static std::optional<Clip> ClipFor(const Graphic& graphic);

  void Transfer(Fields& fields) override;

 private:
  Vector4 padding_;
};

}  // namespace engine
