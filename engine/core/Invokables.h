// The registry of behaviour methods callable by name, which Behaviour::Invoke and InvokeRepeating call
// and script-free components register their invokable methods in.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Behaviour;

// What a call by name can hand on (an animation event carries all three): a method registered with
// a string parameter gets `text`, one with a float `number`, one with an int `integer`.
struct InvokeArgument {
  std::string text;
  float number = 0;
  int integer = 0;
};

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
  // Methods that take the event argument: a string, a float or an integer.
  template <typename T>
  static void Register(const std::string& name, void (T::*method)(const std::string&)) {
    AddWithArgument<T, std::string>(name, method);
  }
  template <typename T>
  static void Register(const std::string& name, void (T::*method)(float)) {
    AddWithArgument<T, float>(name, method);
  }
  template <typename T>
  static void Register(const std::string& name, void (T::*method)(int)) {
    AddWithArgument<T, int>(name, method);
  }
  // Calls `name` on `target` when registered for its type or a base; false otherwise.
  static bool Call(Behaviour& target, const std::string& name);
  // Calls `name` with `argument`: a method registered with a parameter gets the part of its type, one
  // registered without a parameter is called without.
  static bool Call(Behaviour& target, const std::string& name, const InvokeArgument& argument);

 private:
  static void Add(std::type_index type, const std::string& name, std::function<bool(Behaviour&)> call);
  static void AddWithArgument(std::type_index type, const std::string& name,
                              std::function<bool(Behaviour&, const InvokeArgument&)> call);

  template <typename T, typename A, typename M>
  static void AddWithArgument(const std::string& name, M method) {
    AddWithArgument(typeid(T), name, [method](Behaviour& b, const InvokeArgument& argument) {
      auto* t = dynamic_cast<T*>(&b);
      if (!t) return false;
      if constexpr (std::is_same_v<A, std::string>) {
        (t->*method)(argument.text);
      } else if constexpr (std::is_same_v<A, float>) {
        (t->*method)(argument.number);
      } else {
        (t->*method)(argument.integer);
      }
      return true;
    });
  }
};

}  // namespace engine
