// The layout rectangle of a UI object: anchors (fractions of the parent rectangle), a pivot (fraction
// of its own rectangle), a size delta added to the anchored span and the pivot's offset from the
// anchor reference point. Everything is computed against the parent's rectangle on demand, so a
// change anywhere up the chain is seen at once.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  RectTransform() { isRect_ = true; }
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  // Keeps anchoredPosition (the rectangle moves around the new pivot).
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
  void SetAnchoredPosition3D(Vector3 v);
  // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in local space (its origin is the pivot).
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right, in local or world space.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  // Makes the rectangle `size` long along `axis` with the anchors as they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

  void Transfer(Fields& fields) override;

 protected:
  void OnPlacementChanged() override;

 private:
  // The parent's rectangle, or an empty one at the origin for a root (a canvas sizes itself).
  Rect ParentRect() const;
  const RectTransform* ParentRectTransform() const;
  Vector2 AnchorReference() const;
  void DimensionsChanged();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchoredPosition_;
  Vector2 lastSize_{-1, -1};
};

}  // namespace engine
