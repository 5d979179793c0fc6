// Scene objects and their components: attachment, activation, hierarchy queries and destruction.
#include "engine/core/GameObject.h"

#include <algorithm>

#include <fmt/ranges.h>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/Time.h"
#include "engine/core/detail/World.h"

namespace engine {

// Friends' access for the engine's own bookkeeping.
struct ComponentAccess {
  static void Activate(Component& c) { c.EngineActivate(); }
  static void Deactivate(Component& c) { c.EngineDeactivate(); }
  static void Destroy(Component& c) { c.EngineDestroy(); }
  // Sets both links to the owner together: the weak one backs gameObject(), the raw one backs
  // name() and the walk up the hierarchy.
  static void Bind(Component& c, const std::shared_ptr<GameObject>& go) {
    c.gameObject_ = go;
    c.owner_ = go.get();
  }
  // Clears only the raw link. From then on name() falls back to the component's own name.
  static void Unbind(Component& c) { c.owner_ = nullptr; }
};

namespace detail {

// Components in order, then children in sibling order: the order callbacks are delivered in.
void ActivateTree(GameObject& go) {
  // Iterates over a copy, because an activation callback may add or remove components and so
  // change the object's own list. A component added by such a callback is activated by Attach
  // instead.
  auto components = go.components();
  for (auto& c : components) {
    // Both checks are repeated for each component, since an earlier callback may have destroyed
    // this component or the whole object.
    if (!c->IsDestroyed() && !go.IsDestroyed()) ComponentAccess::Activate(*c);
  }
  if (go.IsDestroyed()) return;
  auto children = go.ChildObjects();
  for (auto& child : children) {
    // A child that is switched off itself stays inactive along with everything below it.
    if (!child->IsDestroyed() && child->activeSelf()) ActivateTree(*child);
  }
}

// Uses the same order as activation, not the reverse. Children that are switched off themselves
// are skipped because they were not active before either.
void DeactivateTree(GameObject& go) {
  auto components = go.components();
  for (auto& c : components) {
    if (!c->IsDestroyed()) ComponentAccess::Deactivate(*c);
  }
  auto children = go.ChildObjects();
  for (auto& child : children) {
    if (!child->IsDestroyed() && child->activeSelf()) DeactivateTree(*child);
  }
}

}  // namespace detail

namespace {

using detail::ActivateTree;
using detail::DeactivateTree;

// Lists an object before its descendants, inactive ones included. The strong references in out
// keep the whole tree alive while the caller runs callbacks on it.
void CollectTree(const std::shared_ptr<GameObject>& go, std::vector<std::shared_ptr<GameObject>>& out) {
  out.push_back(go);
  for (auto& child : go->ChildObjects())
    CollectTree(child, out);
}

void CollectTagged(const std::shared_ptr<GameObject>& go, const std::string& tag,
                   std::vector<std::shared_ptr<GameObject>>& out) {
  // Everything below an inactive object is inactive too, so the search can stop here.
  if (!go->activeInHierarchy()) return;
  if (go->tag() == tag) out.push_back(go);
  for (auto& child : go->ChildObjects())
    CollectTagged(child, tag, out);
}

}  // namespace

// ---- Component ----

std::string Component::TypeName() const {
  // typeid gives the dynamic type, so a derived component reports its own registered name.
  std::string name = ComponentRegistry::NameOf(typeid(*this));
  return name.empty() ? "Component" : name;
}

// Throws instead of returning null, both for a component that was never attached and for one whose
// object is gone.
std::shared_ptr<GameObject> Component::gameObject() const {
  CheckAlive();
  auto go = gameObject_.lock();
  if (!go) throw DestroyedObjectError("the " + TypeName() + " is not attached to a live GameObject");
  return go;
}

std::shared_ptr<Transform> Component::transform() const {
  return gameObject()->transform();
}

// An attached component has no name of its own: it reports its object's name, and SetName on it
// renames the object.
const std::string& Component::name() const {
  return owner_ ? owner_->name() : Object::name();
}

void Component::SetName(std::string name) {
  if (owner_) {
    owner_->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

// Unlike name(), this throws when the component is not attached.
const std::string& Component::tag() const {
  return gameObject()->tag();
}
bool Component::CompareTag(const std::string& tag) const {
  return gameObject()->CompareTag(tag);
}

// Empty so that every override can call its base without a special case.
void Component::Transfer(Fields&) {}

// ---- GameObject ----

GameObject::GameObject(std::string name, bool rectTransform) {
  SetName(std::move(name));
  // The transform is not bound yet, because binding needs the shared_ptr that owns this object and
  // none exists during construction. Create does it right afterwards.
  if (rectTransform) {
    transform_ = std::make_shared<RectTransform>();
  } else {
    transform_ = std::make_shared<Transform>();
  }
}

GameObject::~GameObject() = default;

std::shared_ptr<GameObject> GameObject::Create(std::string name, const std::shared_ptr<Transform>& parent) {
  SHELL_ASSERT_MAIN_THREAD();
  auto go = std::make_shared<GameObject>(std::move(name), false);
  ComponentAccess::Bind(*go->transform_, go);
  // The transform must be the first component: ReplaceTransform overwrites slot 0.
  go->components_.push_back(go->transform_);
  if (parent) {
    parent->CheckAlive();
    go->transform_->SetParent(parent, false);
  } else {
    // Only a root needs its scene recorded here, since scene() walks up to the root and reads it
    // there.
    auto scene = detail::ActiveSceneData();
    go->scene_ = scene;
    scene->roots.push_back(go);
  }
  return go;
}

std::shared_ptr<GameObject> GameObject::CreateWithRectTransform(std::string name,
                                                                const std::shared_ptr<Transform>& parent) {
  auto go = Create(std::move(name), parent);
  go->AddComponent<RectTransform>();
  return go;
}

const std::string& GameObject::tag() const {
  CheckAlive();
  return tag_;
}
void GameObject::SetTag(std::string tag) {
  CheckAlive();
  tag_ = std::move(tag);
}
int GameObject::layer() const {
  CheckAlive();
  return layer_;
}
void GameObject::SetLayer(int layer) {
  CheckAlive();
  layer_ = layer;
}

bool GameObject::activeSelf() const {
  CheckAlive();
  return activeSelf_;
}

// Computed by walking up on each call, with nothing cached. An object that is on under a parent
// that is off gives false.
bool GameObject::activeInHierarchy() const {
  CheckAlive();
  for (const GameObject* o = this; o; o = o->ParentObject()) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool value) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  if (activeSelf_ == value) return;
  SceneChanges::Note();
  // Callbacks depend on the effective state, so it is taken before and after the change. Switching
  // on a child of an inactive parent gives false both times and runs nothing; ActivateTree reaches
  // the child when the parent is switched on.
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (was == now || detail::TheWorld().constructing > 0) return;
  if (now) {
    ActivateTree(*this);
  } else {
    DeactivateTree(*this);
  }
}

std::shared_ptr<Transform> GameObject::transform() const {
  CheckAlive();
  return transform_;
}

Scene GameObject::scene() const {
  CheckAlive();
  const GameObject* root = this;
  while (root->ParentObject())
    root = root->ParentObject();
  return Scene(root->scene_);
}

// Returns the live list, not a copy. Code that runs callbacks while iterating has to copy it
// first, as ActivateTree does.
const std::vector<std::shared_ptr<GameObject>>& GameObject::ChildObjects() const {
  static const std::vector<std::shared_ptr<GameObject>> none;
  return transform_ ? transform_->children_ : none;
}

GameObject* GameObject::ParentObject() const {
  if (!transform_ || !transform_->parent_) return nullptr;
  return transform_->parent_->owner_;
}

void GameObject::Attach(const std::shared_ptr<Component>& component) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  if (!component) throw std::invalid_argument("AddComponent: the component is null");
  // A component belongs to one object at a time, and owner_ is the test for that.
  if (component->owner_)
    throw std::invalid_argument("AddComponent: the component already belongs to an object");
  // The cast also catches RectTransform, so no second transform can get in this way.
  if (std::dynamic_pointer_cast<Transform>(component)) {
    throw std::invalid_argument(
        "AddComponent: an object has exactly one transform; add a RectTransform by type");
  }
  auto self = std::static_pointer_cast<GameObject>(shared_from_this());
  ComponentAccess::Bind(*component, self);
  components_.push_back(component);
  SceneChanges::Note();
  // Registration comes before activation, so a behaviour is already registered when its first
  // callbacks run. While objects are being constructed, the activation below is skipped.
  if (auto behaviour = std::dynamic_pointer_cast<Behaviour>(component)) detail::RegisterBehaviour(behaviour);
  if (detail::TheWorld().constructing == 0 && activeInHierarchy()) ComponentAccess::Activate(*component);
}

// Swaps the transform while keeping the object's place in the hierarchy. The parent's child list
// holds GameObjects, not transforms, so it needs no change; only the raw parent_ pointers of the
// children must be redirected, or they would still point at the old transform.
void GameObject::ReplaceTransform(const std::shared_ptr<Transform>& replacement) {
  auto old = transform_;
  // The children move to a transform with no cached world values; theirs must go stale with it.
  old->InvalidateWorld();
  auto self = std::static_pointer_cast<GameObject>(shared_from_this());
  ComponentAccess::Bind(*replacement, self);
  replacement->parent_ = old->parent_;
  replacement->children_ = std::move(old->children_);
  old->children_.clear();
  for (auto& child : replacement->children_)
    child->transform_->parent_ = replacement.get();
  replacement->localRotation_ = old->localRotation_;
  replacement->localScale_ = old->localScale_;
  transform_ = replacement;
  components_[0] = replacement;
  replacement->SetLocalPosition(old->localPosition());
  // Code that still holds the old transform now sees a destroyed object, not one that silently no
  // longer moves anything.
  ComponentAccess::Unbind(*old);
  ObjectLifetime::MarkDestroyed(*old);
}

// Returns the first match in attachment order, or null when there is none.
std::shared_ptr<Component> GameObject::GetComponent(const std::string& typeName) const {
  CheckAlive();
  for (auto& c : components_) {
    if (!c->IsDestroyed() && ComponentRegistry::IsA(*c, typeName)) return c;
  }
  return nullptr;
}

std::shared_ptr<Component> GameObject::AddComponent(const std::string& typeName) {
  CheckAlive();
  // Handled apart because Attach refuses every transform.
  if (typeName == "RectTransform") return AddComponent<RectTransform>();
  auto component = ComponentRegistry::Create(typeName);
  if (!component) {
    throw std::invalid_argument(fmt::format("AddComponent: '{}' is not a component type; registered: {}",
                                            typeName, fmt::join(ComponentRegistry::TypeNames(), ", ")));
  }
  Attach(component);
  return component;
}

// Splits the path at its first slash. "/Canvas/Panel/Title" searches only roots for "Canvas", then
// looks for "Panel/Title" below it; "Panel/Title" without the leading slash accepts a "Panel" at
// any depth.
std::shared_ptr<GameObject> GameObject::Find(const std::string& path) {
  auto& world = detail::TheWorld();
  bool rootOnly = !path.empty() && path[0] == '/';
  std::string rest = rootOnly ? path.substr(1) : path;
  std::string first = rest.substr(0, rest.find('/'));
  std::string below = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
  // Loaded scenes are searched in order and the persistent one last, so an object in a loaded
  // scene wins over a persistent one of the same name.
  std::vector<std::shared_ptr<detail::SceneData>> scenes = world.scenes;
  if (world.persistent) scenes.push_back(world.persistent);
  for (auto& scene : scenes) {
    for (auto& root : scene->roots) {
      if (root->IsDestroyed()) continue;
      std::vector<std::shared_ptr<GameObject>> candidates;
      if (rootOnly) {
        if (root->name() == first && root->activeInHierarchy()) candidates.push_back(root);
      } else {
        std::vector<std::shared_ptr<GameObject>> tree;
        CollectTree(root, tree);
        for (auto& o : tree) {
          if (o->name() == first && o->activeInHierarchy()) candidates.push_back(o);
        }
      }
      // Several objects may share the first name, so one without the rest of the path does not end
      // the search. The object at the end of the path must be active as well.
      for (auto& c : candidates) {
        if (below.empty()) return c;
        auto t = c->transform()->Find(below);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    }
  }
  return nullptr;
}

std::shared_ptr<GameObject> GameObject::FindWithTag(const std::string& tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// The result is in scene order, then depth first with parents before children, and holds active
// objects only. FindWithTag returns its first entry.
std::vector<std::shared_ptr<GameObject>> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  auto& world = detail::TheWorld();
  std::vector<std::shared_ptr<GameObject>> out;
  std::vector<std::shared_ptr<detail::SceneData>> scenes = world.scenes;
  if (world.persistent) scenes.push_back(world.persistent);
  for (auto& scene : scenes) {
    for (auto& root : scene->roots) {
      if (!root->IsDestroyed()) CollectTagged(root, tag, out);
    }
  }
  return out;
}

// An object tree goes in strict phases: callbacks, detaching, marking, then dropping links. Each
// callback may call Destroy again, so the destroyed state is tested again after them.
void GameObject::Destroy(const std::shared_ptr<Object>& object, double delay) {
  SHELL_ASSERT_MAIN_THREAD();
  if (IsNull(object)) return;
  if (delay > 0) {
    // Nothing is marked yet, so the object stays fully usable until the delay is over. With a time
    // of 10 and a delay of 2.5 the entry is due at 12.5.
    detail::TheWorld().delayedDestroys.push_back({object, Time::time() + delay});
    return;
  }
  SceneChanges::Note();
  auto& world = detail::TheWorld();
  if (auto go = std::dynamic_pointer_cast<GameObject>(object)) {
    std::vector<std::shared_ptr<GameObject>> tree;
    CollectTree(go, tree);
    // Callbacks first, while every object of the tree is still usable.
    for (auto& o : tree) {
      if (o->IsDestroyed()) continue;
      auto components = o->components_;
      for (auto& c : components) {
        if (!c->IsDestroyed()) ComponentAccess::Destroy(*c);
      }
    }
    if (go->IsDestroyed()) return;  // destroyed again from one of its own OnDestroy
    // Detach the tree from its parent or scene, then mark everything.
    if (auto* parent = go->transform_->parent_) {
      // The local go holds its own reference, so removing the list's entry cannot free the object
      // in the middle of this function.
      std::erase(parent->children_, go);
      go->transform_->parent_ = nullptr;
    } else {
      // A root does not need to know which list holds it: erasing from a list without it does
      // nothing.
      for (auto& scene : world.scenes)
        std::erase(scene->roots, go);
      if (world.persistent) std::erase(world.persistent->roots, go);
    }
    for (auto& o : tree) {
      for (auto& c : o->components_) {
        ComponentAccess::Unbind(*c);
        ObjectLifetime::MarkDestroyed(*c);
      }
      ObjectLifetime::MarkDestroyed(*o);
    }
    // Links are dropped only after the whole tree is marked. The tree list keeps the objects alive
    // until the function ends, while components that nobody else holds are released here.
    for (auto& o : tree) {
      o->transform_->children_.clear();
      o->transform_->parent_ = nullptr;
      o->components_.clear();
      o->scene_.reset();
    }
    world.needsCompact = true;
    return;
  }
  // Must come before the component case, since a transform is a component too and would be removed
  // from its object there.
  if (auto transform = std::dynamic_pointer_cast<Transform>(object)) {
    Debug::LogError("Destroy: a transform cannot be destroyed on its own; destroy its GameObject instead");
    return;
  }
  if (auto component = std::dynamic_pointer_cast<Component>(object)) {
    ComponentAccess::Destroy(*component);
    // The component's own callback may have destroyed it, or its object, in which case the removal
    // is already done.
    if (component->IsDestroyed()) return;
    // A component that was never attached has no owner and is only marked.
    if (GameObject* owner = component->owner_) std::erase(owner->components_, component);
    ComponentAccess::Unbind(*component);
    ObjectLifetime::MarkDestroyed(*component);
    world.needsCompact = true;
    return;
  }
  // Anything that is neither an object nor a component has no callbacks or hierarchy links to undo
  // here.
  ObjectLifetime::MarkDestroyed(*object);
}

// ---- Scene ----

int Scene::rootCount() const {
  return static_cast<int>(GetRootGameObjects().size());
}

// Returns a separate list, so a caller can destroy roots while looping over it. An invalid scene
// gives an empty list, and rootCount() then reports 0.
std::vector<std::shared_ptr<GameObject>> Scene::GetRootGameObjects() const {
  std::vector<std::shared_ptr<GameObject>> out;
  if (!IsValid()) return out;
  for (auto& r : data_->roots) {
    if (!r->IsDestroyed()) out.push_back(r);
  }
  return out;
}

}  // namespace engine
