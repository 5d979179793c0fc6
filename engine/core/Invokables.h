// The registry of behaviour methods callable by name, which Behaviour::Invoke and InvokeRepeating call
// and script-free components register their invokable methods in.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Behaviour;

// Methods callable by name through Invoke/InvokeRepeating, registered per type:
// Invokables::Register<Spinner>("DoNext", &Spinner::DoNext).
class Invokables {
 public:
  template <typename T>
  static void Register(const std::string& name, void (T::*method)()) {
    Add(typeid(T), name, [method](Behaviour& b) {
      auto* t = dynamic_cast<T*>(&b);
      if (!t) return false;
      (t->*method)();
      return true;
    });
  }
  // Calls `name` on `target` when registered for its type or a base; false otherwise.
  static bool Call(Behaviour& target, const std::string& name);

 private:
  static void Add(std::type_index type, const std::string& name, std::function<bool(Behaviour&)> call);
};

}  // namespace engine
