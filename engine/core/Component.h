// Base of everything attached to a scene object. A component belongs to exactly one GameObject for
// its whole life; the object owns it, so a component handle outliving its object is IsNull and
// every use of it throws DestroyedObjectError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Fields;

// Kind bits: type tests for the per-frame walks. A dynamic_cast walks the class tree comparing type
// names; a component answers each test once that way and keeps the answer under the test's bit, as
// its type never changes. The low byte is the core's; each folder above takes its own range
// (engine/ui/UiKinds.h).
namespace kind {
inline constexpr uint32_t Behaviour = 1u << 0;
}  // namespace kind

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // The registered type name ("Transform", "Button", ...); "Component" for unregistered types.
  std::string TypeName() const override;

  // The owning object; throws when this component has been destroyed.
  std::shared_ptr<GameObject> gameObject() const;
  std::shared_ptr<Transform> transform() const;
  // Components take the name of their object, as scripts expect.
  const std::string& name() const;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <typename T>
  std::shared_ptr<T> GetComponent() const;
  template <typename T>
  std::vector<std::shared_ptr<T>> GetComponents() const;
  template <typename T>
  std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::shared_ptr<T> GetComponentInParent() const;

  // Reads (from a scene or template document) or writes (when an object tree is copied) the fields
  // this component keeps in documents; see docs/scene-format.md. Every override calls its base first.
  virtual void Transfer(Fields& fields);

  // Whether this component is a T; `bit` is the kind bit kept for T (one bit per T, always the same).
  template <class T>
  bool IsKind(uint32_t bit) const {
    if (!(knownKinds_ & bit)) {
      if (dynamic_cast<const T*>(this)) kinds_ |= bit;
      knownKinds_ |= bit;
    }
    return (kinds_ & bit) != 0;
  }

  // Called on every component of an object whose transform got a new parent.
  virtual void OnTransformParentChanged() {}
  // Called on every component of an object whose layout rectangle changed size.
  virtual void OnRectTransformDimensionsChange() {}

 protected:
  // The owning object without the liveness check (null before attachment and after destruction).
  GameObject* ownerObject() const { return owner_; }
  // Lifecycle entry points the engine drives; Behaviour turns them into the script-visible callbacks.
  virtual void EngineActivate() {}
  virtual void EngineDeactivate() {}
  virtual void EngineDestroy() {}

 private:
  friend class GameObject;
  friend class Transform;
  friend struct ComponentAccess;
  std::weak_ptr<GameObject> gameObject_;
  GameObject* owner_ = nullptr;
  // Main thread, as the walks that ask are.
  mutable uint32_t kinds_ = 0;
  mutable uint32_t knownKinds_ = 0;
};

}  // namespace engine
