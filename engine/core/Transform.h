// Placement of a scene object: local position, rotation and scale relative to its parent, the world
// placement derived from the parent chain, and the ordered list of children (sibling order is draw
// and layout order for UI). The world matrix and rotation are cached; any change of local placement,
// of an ancestor's or of the parent marks the cache of the whole subtree stale.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  // Local placement. For a RectTransform the x and y of the local position follow its anchors.
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // World placement.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // The world scale as far as a scale-and-rotate chain allows (exact without skew).
  Vector3 lossyScale() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(Vector3 euler) { SetLocalRotation(localRotation_ * Quaternion::Euler(euler)); }

  // Hierarchy.
  std::shared_ptr<Transform> parent() const;
  // The parent without a handle (null at a root), for per-frame walks up the chain.
  const Transform* parentTransform() const { return parent_; }
  // Whether this is a layout rectangle (RectTransform), without a cast.
  bool isRectTransform() const { return isRect_; }
  // Moves this object under `parent` (null: to the root of its scene), last among its siblings.
  // With worldPositionStays the world placement is kept and the local one recomputed; without it the
  // local placement is kept. A parent inside this object's own subtree is refused with an error.
  void SetParent(const std::shared_ptr<Transform>& parent, bool worldPositionStays = true);
  std::shared_ptr<Transform> root() const;
  int childCount() const;
  // Throws std::out_of_range naming the valid range for a bad index.
  std::shared_ptr<Transform> GetChild(int index) const;
  int GetSiblingIndex() const;
  // Clamped to the valid range, as the engine does.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by name or by path of names ("Panel/Button"), inactive ones included; null if none.
  std::shared_ptr<Transform> Find(const std::string& path) const;
  bool IsChildOf(const Transform& ancestor) const;
  void DetachChildren();

  void Transfer(Fields& fields) override;

 protected:
  // Called after any change of local placement, and on the whole subtree after a parent change.
  virtual void OnPlacementChanged() {}
  // Marks the cached world values of this transform and everything below it stale (and notes a scene
  // change). Stops at a transform already stale: a cache is only filled after its parent's, so
  // everything below a stale transform is stale too.
  void InvalidateWorld();
  Vector3 localPosition_;
  bool isRect_ = false;

 private:
  friend class GameObject;
  friend struct TransformAccess;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;  // owned by the parent's object; cleared when it goes
  std::vector<std::shared_ptr<GameObject>> children_;
  // Fills the world cache if it is stale.
  void UpdateWorld() const;
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
  mutable bool worldValid_ = false;
};

}  // namespace engine
