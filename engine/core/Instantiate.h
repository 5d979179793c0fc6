// Building object trees from templates and copying live ones. Copies are fully built before any of
// their behaviours wakes: Awake and OnEnable run once every field and reference is in place.
#pragma once

#include <memory>

#include "engine/core/DocumentAsset.h"
#include "engine/core/GameObject.h"

namespace engine {

// The template's tree under `parent` (or at the root of the active scene), references inside the
// document resolved to the new objects. Returns null (logged) for a malformed document.
std::shared_ptr<GameObject> Instantiate(const ObjectTemplate& objectTemplate,
                                        const std::shared_ptr<Transform>& parent = nullptr);
// A deep copy of `original` (named "<name>(Clone)") with its local placement, under `parent` or at the
// root. References inside the copied tree point at the copies; references outside it are kept.
// Component fields are copied through each type's Transfer; a type must be registered to be copied.
std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObject>& original,
                                        const std::shared_ptr<Transform>& parent = nullptr);
// A copy of a component's whole object; returns the copy's counterpart of `original`.
std::shared_ptr<Component> InstantiateComponent(const std::shared_ptr<Component>& original,
                                                const std::shared_ptr<Transform>& parent = nullptr);
template <typename T>
requires std::is_base_of_v<Component, T> std::shared_ptr<T> Instantiate(
    const std::shared_ptr<T>& original, const std::shared_ptr<Transform>& parent = nullptr) {
  return std::dynamic_pointer_cast<T>(InstantiateComponent(original, parent));
}

}  // namespace engine
