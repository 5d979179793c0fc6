// Layout rectangle arithmetic. The stored values are the anchors, pivot, size delta and anchored
// position; the local x/y position, the rectangle and the offsets are derived from them and from the
// parent's rectangle every time they are read. The world matrix cached by Transform depends on the
// parent's rectangle too, so every change of the rectangle marks the subtree's world values stale.
#include "engine/core/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Exact: setting the value already held changes nothing and must not mark caches stale.
bool Same(Vector2 a, Vector2 b) {
  return a.x == b.x && a.y == b.y;
}
}  // namespace

Rect RectTransform::ParentRect() const {
  auto* p = ParentRectTransform();
  return p ? p->rect() : Rect{};
}

const RectTransform* RectTransform::ParentRectTransform() const {
  const Transform* p = parentTransform();
  return p && p->isRectTransform() ? static_cast<const RectTransform*>(p) : nullptr;
}

Vector2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  Vector2 anchor(anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                 anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y);
  return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Rect RectTransform::rect() const {
  CheckAlive();
  Rect pr = ParentRect();
  Vector2 size(pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
  Vector2 ref = AnchorReference();
  return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  CheckAlive();
  Vector2 ref = AnchorReference();
  Vector2 anchored(p.x - ref.x, p.y - ref.y);
  if (Same(anchored, anchoredPosition_) && p.z == localPosition_.z) return;
  anchoredPosition_ = anchored;
  localPosition_ = p;
  InvalidateWorld();
  OnPlacementChanged();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  CheckAlive();
  if (Same(v, anchorMin_)) return;
  anchorMin_ = v;
  DimensionsChanged();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  CheckAlive();
  if (Same(v, anchorMax_)) return;
  anchorMax_ = v;
  DimensionsChanged();
}
void RectTransform::SetPivot(Vector2 v) {
  CheckAlive();
  if (Same(v, pivot_)) return;
  pivot_ = v;
  DimensionsChanged();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  CheckAlive();
  if (Same(v, sizeDelta_)) return;
  sizeDelta_ = v;
  DimensionsChanged();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  CheckAlive();
  if (Same(v, anchoredPosition_)) return;
  anchoredPosition_ = v;
  InvalidateWorld();
  OnPlacementChanged();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  CheckAlive();
  if (Same({v.x, v.y}, anchoredPosition_) && v.z == localPosition_.z) return;
  anchoredPosition_ = {v.x, v.y};
  localPosition_.z = v.z;
  InvalidateWorld();
  OnPlacementChanged();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  CheckAlive();
  Vector2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  DimensionsChanged();
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  CheckAlive();
  Vector2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  DimensionsChanged();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i)
    corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  CheckAlive();
  Rect pr = ParentRect();
  if (axis == Axis::Horizontal) {
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  } else {
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  }
  DimensionsChanged();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  CheckAlive();
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromMax = edge == Edge::Right || edge == Edge::Top;
  int axis = horizontal ? 0 : 1;
  float anchor = fromMax ? 1.0f : 0.0f;
  float* amin = axis == 0 ? &anchorMin_.x : &anchorMin_.y;
  float* amax = axis == 0 ? &anchorMax_.x : &anchorMax_.y;
  *amin = *amax = anchor;
  float* sd = axis == 0 ? &sizeDelta_.x : &sizeDelta_.y;
  *sd = size;
  float piv = axis == 0 ? pivot_.x : pivot_.y;
  float* ap = axis == 0 ? &anchoredPosition_.x : &anchoredPosition_.y;
  *ap = fromMax ? -inset - size * (1 - piv) : inset + size * piv;
  DimensionsChanged();
}

void RectTransform::OnPlacementChanged() {
  // A new parent can change the rectangle too (anchors are fractions of it).
  if (!IsDestroyed() && ownerObject()) DimensionsChanged();
}

void RectTransform::DimensionsChanged() {
  // The local position follows the anchors, the pivot and the parent's rectangle, and the children's
  // follow this rectangle, whether or not its size changed.
  InvalidateWorld();
  Rect r = rect();
  Vector2 size(r.width, r.height);
  if (size.x == lastSize_.x && size.y == lastSize_.y) return;
  lastSize_ = size;
  if (ownerObject()) {
    auto go = gameObject();
    for (auto& c : std::vector(go->components())) {
      if (!c->IsDestroyed()) c->OnRectTransformDimensionsChange();
    }
    for (int i = 0; i < childCount(); ++i) {
      auto child = GetChild(i);
      if (child->isRectTransform()) static_cast<RectTransform&>(*child).DimensionsChanged();
    }
  }
}

void RectTransform::Transfer(Fields& f) {
  // Past the transform's own fields: a layout rectangle's position follows from its anchors, anchored
  // position and "z", so a stored "position" would only be overwritten.
  Component::Transfer(f);
  if (f.reading() && f.Has("euler")) {
    Vector3 e;
    f("euler", e);
    SetLocalRotation(Quaternion::Euler(e));
  }
  Quaternion rot = localRotation();
  f("rotation", rot);
  Vector3 scale = localScale();
  f("scale", scale);
  f("anchorMin", anchorMin_);
  f("anchorMax", anchorMax_);
  f("pivot", pivot_);
  f("sizeDelta", sizeDelta_);
  f("anchoredPosition", anchoredPosition_);
  f("z", localPosition_.z);
  if (f.reading()) {
    SetLocalRotation(rot);
    SetLocalScale(scale);
    DimensionsChanged();
  }
}

}  // namespace engine
