// Transform placement and hierarchy. World values are derived from the parent chain when first asked
// for and cached until a change up the chain marks them stale.
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// Setting a value it already has changes nothing, so it must not mark caches stale: the canvas places
// itself every frame. Exact comparison, as a tiny step is still a move.
bool Same(Vector3 a, Vector3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Component-wise, so q and -q count as different although they describe the same rotation.
bool Same(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

struct TransformAccess {
  // Placement changes reach every transform below, since their world values follow.
  static void NotifyPlacement(Transform& t) {
    t.OnPlacementChanged();
    // The walk uses the live child lists, so an OnPlacementChanged override must not add or remove
    // children here.
    for (auto& child : t.children_)
      NotifyPlacement(*child->transform_);
  }
};

void Transform::InvalidateWorld() {
  // Noted before the early return, so a change to an already stale transform is still recorded.
  SceneChanges::Note();
  if (!worldValid_) return;
  worldValid_ = false;
  for (auto& child : children_)
    child->transform_->InvalidateWorld();
}

// Recurses towards the root until it meets a valid cache, then fills downwards. Filling the parent
// first keeps the rule that InvalidateWorld's early stop relies on. With an unrotated parent at x
// = 10 and scale 2, a local x of 3 ends up at world x 16.
void Transform::UpdateWorld() const {
  if (worldValid_) return;
  // The virtual getter is used rather than the field, so a subclass that computes its position is
  // placed correctly.
  Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    // Normalizing at each level keeps rounding errors from building up down a deep chain.
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldValid_ = true;
}

void Transform::SetLocalPosition(Vector3 p) {
  CheckAlive();
  if (Same(p, localPosition_)) return;
  localPosition_ = p;
  // The value is stored and the caches marked stale before the hook runs, so an override that
  // reads world values gets the new ones. Descendants only turn stale here; their hooks are not
  // called, unlike after SetParent.
  InvalidateWorld();
  OnPlacementChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  CheckAlive();
  // Normalized before the comparison, since the stored rotation is normalized too: (0, 0, 0, 2)
  // matches a stored (0, 0, 0, 1).
  q = q.normalized();
  if (Same(q, localRotation_)) return;
  localRotation_ = q;
  InvalidateWorld();
  OnPlacementChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  CheckAlive();
  if (Same(s, localScale_)) return;
  localScale_ = s;
  InvalidateWorld();
  OnPlacementChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  CheckAlive();
  UpdateWorld();
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  // The inverse is computed on each call and not cached, so keep the result when converting many
  // points.
  return localToWorldMatrix().inverse();
}

Vector3 Transform::position() const {
  CheckAlive();
  UpdateWorld();
  return {world_(0, 3), world_(1, 3), world_(2, 3)};
}

void Transform::SetPosition(Vector3 p) {
  CheckAlive();
  // Brings the world point into the parent's space, where local positions live: under an unrotated
  // parent at x = 10 with scale 2, world x 16 becomes local 3.
  SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
  CheckAlive();
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  CheckAlive();
  // World rotation is parent * local, so the local one is inverse(parent) * world. Under a parent
  // turned 90 degrees about y, a world turn of 120 about y is stored as 30.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  CheckAlive();
  if (!parent_) return localScale_;
  // Scale of the world matrix along this transform's own axes.
  Matrix4x4 m = localToWorldMatrix();
  // Each unit axis goes through the world matrix, then the world rotation is undone, which leaves
  // the scale on the matching component. A local scale of 3 under a parent scale of 2 reads as 6.
  Quaternion inv = Quaternion::Inverse(rotation());
  Vector3 ax = inv * m.MultiplyVector(Vector3::right());
  Vector3 ay = inv * m.MultiplyVector(Vector3::up());
  Vector3 az = inv * m.MultiplyVector(Vector3::forward());
  return {ax.x, ay.y, az.z};
}

std::shared_ptr<Transform> Transform::parent() const {
  CheckAlive();
  if (!parent_) return nullptr;
  return std::static_pointer_cast<Transform>(const_cast<Transform*>(parent_)->shared_from_this());
}

std::shared_ptr<Transform> Transform::root() const {
  CheckAlive();
  const Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return std::static_pointer_cast<Transform>(const_cast<Transform*>(t)->shared_from_this());
}

// A transform counts as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(const std::shared_ptr<Transform>& newParent, bool worldPositionStays) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  // This handle keeps the object alive between its removal from the old list and its insertion
  // into the new one.
  auto go = gameObject();
  if (newParent) {
    newParent->CheckAlive();
    if (newParent->IsChildOf(*this)) {
      Debug::LogErrorf("SetParent: '{}' cannot become a child of '{}', which is inside its own subtree",
                       name(), newParent->name());
      return;
    }
  }
  // Returns before any list is touched, so naming the current parent again leaves the sibling
  // order as it is.
  if (newParent.get() == parent_) return;

  Vector3 worldPos, worldScale;
  Quaternion worldRot;
  // World placement, active state and scene must be read while the old parent is still linked;
  // after the relink they would describe the new place.
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  bool wasActive = go->activeInHierarchy();
  Scene oldScene = go->scene();

  auto& world = detail::TheWorld();
  if (parent_) {
    std::erase(parent_->children_, go);
  } else {
    // A root is erased from every scene's list and the persistent one, whichever of them holds it.
    for (auto& scene : world.scenes)
      std::erase(scene->roots, go);
    if (world.persistent) std::erase(world.persistent->roots, go);
  }
  if (newParent) {
    newParent->children_.push_back(go);
    parent_ = newParent.get();
    go->scene_.reset();
  } else {
    parent_ = nullptr;
    // An object that becomes a root stays in its old scene while that is loaded, and otherwise
    // joins the active one.
    auto scene = oldScene.data() && oldScene.data()->loaded ? oldScene.data() : detail::ActiveSceneData();
    scene->roots.push_back(go);
    go->scene_ = scene;
  }
  InvalidateWorld();

  if (worldPositionStays) {
    Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::identity();
    localRotation_ = (Quaternion::Inverse(parentRot) * worldRot).normalized();
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    // A zero parent scale cannot be divided out, so that axis gets local scale 0 instead of
    // infinity. World scale 6 under parent scale 2 gives 3.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    // Position comes last and through the virtual setter, so the hook it may call already sees the
    // new rotation and scale.
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(worldPos) : worldPos);
  }
  InvalidateWorld();
  TransformAccess::NotifyPlacement(*this);
  // Iterates over a copy because a handler may add or remove components; those destroyed by an
  // earlier handler are skipped.
  for (auto& c : std::vector(go->components())) {
    if (!c->IsDestroyed()) c->OnTransformParentChanged();
  }

  bool nowActive = go->activeInHierarchy();
  // Only a real change of the effective state, such as moving an active object under an inactive
  // parent, switches the subtree. While anything is being constructed the switch is not made here.
  if (wasActive != nowActive && world.constructing == 0) {
    if (nowActive) {
      detail::ActivateTree(*go);
    } else {
      detail::DeactivateTree(*go);
    }
  }
}

int Transform::childCount() const {
  CheckAlive();
  return static_cast<int>(children_.size());
}

std::shared_ptr<Transform> Transform::GetChild(int index) const {
  CheckAlive();
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    throw std::out_of_range("GetChild: index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(static_cast<int>(children_.size()) - 1) + " of '" + name() + "'");
  }
  return children_[index]->transform();
}

// Roots are counted in their scene's root list. Without a scene, or when the object is not in the
// list, the result is 0.
int Transform::GetSiblingIndex() const {
  CheckAlive();
  if (!parent_) {
    auto go = gameObject();
    auto scene = go->scene();
    if (!scene.data()) return 0;
    auto& roots = scene.data()->roots;
    auto it = std::find(roots.begin(), roots.end(), go);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i]->transform_.get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  CheckAlive();
  auto go = gameObject();
  std::vector<std::shared_ptr<GameObject>>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
  } else if (auto scene = go->scene(); scene.data()) {
    list = &scene.data()->roots;
  }
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), go);
  if (it == list->end()) return;
  list->erase(it);
  // The index counts positions in the list without this object, so the clamp comes after the
  // erase. In A, B, C, moving A to 1 gives B, A, C, and moving it to 10 gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, go);
  // Sibling order is draw order, so hit tests see it.
  SceneChanges::Note();
}

void Transform::SetAsLastSibling() {
  CheckAlive();
  // Both values lie past the last slot and rely on the clamp in SetSiblingIndex to land at the
  // end.
  SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 1 << 30);
}

// Walks one level per path segment, so a bare name matches direct children only. The first sibling
// with the name is taken without backtracking: with two children called "Panel", "Panel/Button"
// looks only inside the first.
std::shared_ptr<Transform> Transform::Find(const std::string& path) const {
  CheckAlive();
  const Transform* at = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    if (segment.empty()) {
      next = at;  // "a//b" and a trailing '/' stay where they are
    } else {
      for (auto& child : at->children_) {
        if (child->name() == segment) {
          next = child->transform_.get();
          break;
        }
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A path of nothing but empty segments, such as "" or "/", never leaves this transform and
  // counts as not found.
  if (at == this) return nullptr;
  return std::static_pointer_cast<Transform>(const_cast<Transform*>(at)->shared_from_this());
}

void Transform::DetachChildren() {
  CheckAlive();
  // Copied because each SetParent call erases the child from children_ during the loop.
  auto children = children_;
  for (auto& child : children)
    child->transform()->SetParent(nullptr, true);
}

void Transform::Transfer(Fields& f) {
  Component::Transfer(f);
  Vector3 p = localPosition();
  f("position", p);
  // Euler angles are accepted on reading only; writing stores the quaternion.
  if (f.reading() && f.Has("euler")) {
    Vector3 e;
    f("euler", e);
    localRotation_ = Quaternion::Euler(e);
  }
  f("rotation", localRotation_);
  f("scale", localScale_);
  if (f.reading()) {
    // Rotation and scale were written past their setters, so the caches are marked stale by hand.
    // SetLocalPosition alone would not do it when the position is unchanged, because it returns
    // early.
    InvalidateWorld();
    SetLocalPosition(p);
  }
}

}  // namespace engine
