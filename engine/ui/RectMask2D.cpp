// RectMask2D: world-space clip rectangles, intersected up the hierarchy.
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"

namespace engine {

namespace {

Rect WorldBounds(const RectTransform& rt) {
  Vector3 corners[4];
  rt.GetWorldCorners(corners);
  float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
  for (const auto& c : corners) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Rect Intersect(const Rect& a, const Rect& b) {
  float xMin = std::max(a.xMin(), b.xMin()), yMin = std::max(a.yMin(), b.yMin());
  // Raising the far edge to at least the near one gives rectangles that do not meet a size of zero
  // instead of a negative one. For x ranges 0..10 and 20..30, xMin is 20 and xMax is max(20, 10) =
  // 20.
  float xMax = std::max(xMin, std::min(a.xMax(), b.xMax())),
        yMax = std::max(yMin, std::min(a.yMax(), b.yMax()));
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace

void RectMask2D::SetPadding(Vector4 padding) {
  padding_ = padding;
  SceneChanges::Note();
}

Rect RectMask2D::canvasRect() const {
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform());
  if (!rt) return Rect();
  Rect local = rt->rect();
  Rect inset = Rect::MinMaxRect(local.xMin() + padding_.x, local.yMin() + padding_.y,
                                local.xMax() - padding_.z, local.yMax() - padding_.w);
  Vector3 a = rt->TransformPoint(Vector3(inset.xMin(), inset.yMin(), 0));
  Vector3 b = rt->TransformPoint(Vector3(inset.xMax(), inset.yMax(), 0));
  // A flipped or negatively scaled transform can swap the two corners, so minimum and maximum are
  // sorted again in world space.
  return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Tests in the rectangle's local space, where the padding is defined, and not against canvasRect.
// Points on the border count as inside, and a mask that is disabled or has no RectTransform lets
// every point through.
bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform());
  if (!rt) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local))
    return false;
  Rect r = rt->rect();
  return local.x >= r.xMin() + padding_.x && local.x <= r.xMax() - padding_.z &&
         local.y >= r.yMin() + padding_.y && local.y <= r.yMax() - padding_.w;
}

std::optional<RectMask2D::Clip> RectMask2D::ClipFor(const Graphic& graphic) {
  std::optional<Clip> clip;
  // The walk begins at the graphic's own object, so a mask there clips that graphic too, unlike
  // Mask::StencilFor, which begins at the parent.
  for (auto t = graphic.transform(); t; t = t->parent()) {
    for (auto& mask : t->gameObject()->GetComponents<RectMask2D>()) {
      if (mask->IsDestroyed() || !mask->isActiveAndEnabled()) continue;
      Rect r = mask->canvasRect();
      // The first enabled mask sets the rectangle, and each further one can only shrink it.
      if (!clip) {
        clip = Clip{r, false};
      } else {
        clip->rect = Intersect(clip->rect, r);
      }
    }
  }
  if (clip) {
    if (auto rt = std::dynamic_pointer_cast<RectTransform>(graphic.transform())) {
      Rect bounds = WorldBounds(*rt);
      // An empty clip leaves nothing to draw, so it culls the graphic whatever the overlap test
      // says. Both rectangles are in world space and can be compared directly.
      clip->culled = !bounds.Overlaps(clip->rect) || clip->rect.width <= 0 || clip->rect.height <= 0;
    }
  }
  return clip;
}

void RectMask2D::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("padding", padding_);
}

}  // namespace engine
