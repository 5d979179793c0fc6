// Component types by name: documents name the components they hold, scripts look components up by
// type name, and the frame loop reads each type's execution order from here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  // Makes T buildable by `typeName` (a second registration of the name replaces the first).
  template <typename T>
  static void Register(const std::string& typeName) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    Entry e;
    e.name = typeName;
    e.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      e.create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    e.isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    Add(std::move(e));
  }

  // A new, unattached component of the named type; null when the name is unknown.
  static std::shared_ptr<Component> Create(const std::string& typeName);
  static bool IsRegistered(const std::string& typeName);
  // The registered name of a C++ type, or empty.
  static std::string NameOf(std::type_index type);
  // Whether `component` is of the named type or derives from it.
  static bool IsA(const Component& component, const std::string& typeName);
  static std::vector<std::string> TypeNames();

  // Lower runs first; 0 unless set. Applies to behaviours already alive too.
  static void SetExecutionOrder(const std::string& typeName, int order);
  static int ExecutionOrder(const std::string& typeName);
  static int ExecutionOrderOf(std::type_index type);

 private:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::function<bool(const Component&)> isA;
  };
  static void Add(Entry entry);
};

}  // namespace engine
