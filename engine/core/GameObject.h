// A scene object: a name, a tag, a layer, an active switch, one transform (always its first
// component) and its other components. Objects are created into the active scene; children are
// owned by their parent's transform, roots by their scene.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject : public Object {
 public:
  // A new active object with a Transform (or a RectTransform for layout objects) at the root of the
  // active scene, or under `parent` (keeping local placement at identity).
  static std::shared_ptr<GameObject> Create(std::string name = "GameObject",
                                            const std::shared_ptr<Transform>& parent = nullptr);
  static std::shared_ptr<GameObject> CreateWithRectTransform(
      std::string name = "GameObject", const std::shared_ptr<Transform>& parent = nullptr);

  std::string TypeName() const override { return "GameObject"; }

  const std::string& tag() const;
  void SetTag(std::string tag);
  bool CompareTag(const std::string& tag) const { return this->tag() == tag; }
  int layer() const;
  void SetLayer(int layer);

  bool activeSelf() const;
  // Active and every ancestor active.
  bool activeInHierarchy() const;
  // Activation runs Awake/OnEnable (or OnDisable) on the behaviours whose state changes, children
  // included, in hierarchy order.
  void SetActive(bool value);

  // Never null on a live object; RectTransform for layout objects.
  std::shared_ptr<Transform> transform() const;
  Scene scene() const;

  // Adds a component of T and runs its Awake/OnEnable at once when the object is active. Adding a
  // RectTransform replaces the Transform in place (placement and children are kept).
  template <typename T>
  std::shared_ptr<T> AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
      CheckAlive();
      if (auto existing = std::dynamic_pointer_cast<T>(transform_)) return existing;
      auto t = std::make_shared<T>();
      ReplaceTransform(t);
      return t;
    } else {
      auto c = std::make_shared<T>();
      Attach(c);
      return c;
    }
  }
  // Adds an already built component (the registry creates them by type name).
  void AddComponent(const std::shared_ptr<Component>& component) { Attach(component); }

  // First component that is a T (or derives from T), or null.
  template <typename T>
  std::shared_ptr<T> GetComponent() const {
    CheckAlive();
    for (auto& c : components_) {
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !t->IsDestroyed()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<std::shared_ptr<T>> GetComponents() const {
    CheckAlive();
    std::vector<std::shared_ptr<T>> out;
    for (auto& c : components_) {
      if (auto t = std::dynamic_pointer_cast<T>(c); t && !t->IsDestroyed()) out.push_back(std::move(t));
    }
    return out;
  }
  // Depth first, this object included; inactive objects only with includeInactive.
  template <typename T>
  std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
    CheckAlive();
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto t = GetComponent<T>()) return t;
    for (auto& child : ChildObjects()) {
      if (auto t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<std::shared_ptr<T>> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object, then its ancestors.
  template <typename T>
  std::shared_ptr<T> GetComponentInParent() const {
    CheckAlive();
    for (const GameObject* o = this; o; o = o->ParentObject()) {
      if (auto t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // The first live T, tested by its kind bit (Component::IsKind); no handle is made. For per-frame
  // walks.
  template <typename T>
  T* FindKind(uint32_t bit) const {
    for (auto& c : components_) {
      if (c->template IsKind<T>(bit) && !c->IsDestroyed()) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  // By registered type name (scripts): the first component of that type or a type derived from it.
  std::shared_ptr<Component> GetComponent(const std::string& typeName) const;
  // Adds a component by registered type name; throws std::invalid_argument naming the registered
  // types when the name is unknown.
  std::shared_ptr<Component> AddComponent(const std::string& typeName);
  // Every live component, the transform first.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // An active object by name or path ("Canvas/Panel/Button") among every loaded scene's roots.
  static std::shared_ptr<GameObject> Find(const std::string& path);
  // Active objects with this tag.
  static std::shared_ptr<GameObject> FindWithTag(const std::string& tag);
  static std::vector<std::shared_ptr<GameObject>> FindGameObjectsWithTag(const std::string& tag);

  // Destroys an object (with its children) or a component: OnDisable, then OnDestroy, then every
  // handle to it is IsNull. Takes effect at once; `delay` > 0 defers it by game seconds.
  static void Destroy(const std::shared_ptr<Object>& object, double delay = 0);

  // Internal: the engine's view of the hierarchy.
  GameObject(std::string name, bool rectTransform);
  ~GameObject() override;
  const std::vector<std::shared_ptr<GameObject>>& ChildObjects() const;
  GameObject* ParentObject() const;

 private:
  friend class Transform;
  friend class SceneManager;
  friend struct GameObjectAccess;
  friend struct TransformAccess;
  void Attach(const std::shared_ptr<Component>& component);
  void ReplaceTransform(const std::shared_ptr<Transform>& replacement);
  template <typename T>
  void CollectInChildren(std::vector<std::shared_ptr<T>>& out, bool includeInactive) const {
    CheckAlive();
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& t : GetComponents<T>())
      out.push_back(std::move(t));
    for (auto& child : ChildObjects())
      child->template CollectInChildren<T>(out, includeInactive);
  }

  std::vector<std::shared_ptr<Component>> components_;
  std::shared_ptr<Transform> transform_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  std::shared_ptr<detail::SceneData> scene_;  // the scene whose root list holds this tree
};

// Component helpers that need the full GameObject.
template <typename T>
std::shared_ptr<T> Component::GetComponent() const {
  return gameObject()->template GetComponent<T>();
}
template <typename T>
std::vector<std::shared_ptr<T>> Component::GetComponents() const {
  return gameObject()->template GetComponents<T>();
}
template <typename T>
std::shared_ptr<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject()->template GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::shared_ptr<T> Component::GetComponentInParent() const {
  return gameObject()->template GetComponentInParent<T>();
}

}  // namespace engine
