// The one-instance component base: T's single component, found among the loaded scene objects or
// made on a scene object named "MonoSingleton<" + T's simple name + ">" that survives scene loads.
// Only an instance that is active and enabled counts: one on an inactive object or a disabled one
// gets no frame callbacks, so handing it out would silently stop whatever relies on it.
// T names itself with `static constexpr const char* SIMPLE_NAME`. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

namespace Trelvo::Platform {

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  static std::shared_ptr<T> Instance() {
    SHELL_ASSERT_MAIN_THREAD();
    std::shared_ptr<T> current = _instance.lock();
    if (Counts(current)) return current;
    if (auto found = FindLoaded()) {
      _instance = found;
      return found;
    }
    const std::string name = std::string("MonoSingleton<") + T::SIMPLE_NAME + ">";
    std::shared_ptr<engine::GameObject> holder = engine::GameObject::Find(name);
    if (!holder) holder = engine::GameObject::Create(name);
    auto made = holder->AddComponent<T>();
    _instance = made;
    engine::SceneManager::DontDestroyOnLoad(holder);
    return made;
  }

  // At activation: a second instance, while the first one runs, destroys its own scene object.
  void Awake() override {
    auto self = std::static_pointer_cast<T>(shared_from_this());
    std::shared_ptr<T> current = _instance.lock();
    if (current != self && Counts(current)) {
      engine::GameObject::Destroy(gameObject());
      return;
    }
    _instance = self;
    if (auto holder = gameObject(); holder && !holder->ParentObject())
      engine::SceneManager::DontDestroyOnLoad(holder);
  }

 protected:
  // Held weakly: the scene owns its components.
  static inline std::weak_ptr<T> _instance;

  // Whether `candidate` is an instance that gets its frame callbacks.
  static bool Counts(const std::shared_ptr<T>& candidate) {
    return candidate && !engine::IsNull(candidate) && candidate->isActiveAndEnabled();
  }

 private:
  static std::shared_ptr<T> FindLoaded() {
    for (const engine::Scene& scene :
         {engine::SceneManager::GetActiveScene(), engine::SceneManager::DontDestroyOnLoadScene()}) {
      if (!scene.IsValid()) continue;
      for (const auto& root : scene.GetRootGameObjects()) {
        for (auto& c : root->template GetComponentsInChildren<T>(false))
          if (Counts(c)) return c;
      }
    }
    return nullptr;
  }
};

}  // namespace Trelvo::Platform
