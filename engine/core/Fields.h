// One visit of a component's document fields, reading (a scene or template document builds the
// component) or writing (a live object tree is copied). A component lists its fields once:
//   void Transfer(Fields& f) override { Behaviour::Transfer(f); f("speed", speed); f("target", target); }
// Values: bool, integers, floats, strings, enums (as integers), the math types, JSON, vectors of
// those, and references: shared_ptr<GameObject>, shared_ptr<SomeComponent> (an object reference
// resolves to that object's component) and shared_ptr<SomeAsset> (an asset path, through the scene
// manager's asset resolver). See docs/scene-format.md for how each is written in a document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

// What the references of one document (or one copy) resolve against.
struct ReferenceContext {
  // Objects and components of the document by their local id.
  std::unordered_map<int64_t, std::shared_ptr<Object>> locals;
  // Objects outside a copied tree, written as {"ext": index}.
  std::vector<std::shared_ptr<Object>> externals;
  // When copying: original → copy, so references inside the copied tree point at the copies.
  std::unordered_map<const Object*, std::shared_ptr<Object>> remap;
  // Where the document came from, for error messages.
  std::string source;
};

class Fields {
 public:
  enum class Mode { Read, Write };
  Fields(Mode mode, nlohmann::ordered_json& values, ReferenceContext& context)
      : mode_(mode), values_(values), context_(context) {}

  bool reading() const { return mode_ == Mode::Read; }
  bool writing() const { return mode_ == Mode::Write; }
  // Reading: whether the document has a value for `key`.
  bool Has(std::string_view key) const;
  // The raw field values (for components that read free-form data).
  nlohmann::ordered_json& values() { return values_; }
  ReferenceContext& context() { return context_; }

  void operator()(std::string_view key, bool& v);
  void operator()(std::string_view key, int& v);
  void operator()(std::string_view key, int64_t& v);
  void operator()(std::string_view key, float& v);
  void operator()(std::string_view key, double& v);
  void operator()(std::string_view key, std::string& v);
  void operator()(std::string_view key, Vector2& v);
  void operator()(std::string_view key, Vector3& v);
  void operator()(std::string_view key, Vector4& v);
  void operator()(std::string_view key, Quaternion& v);
  void operator()(std::string_view key, Color& v);
  void operator()(std::string_view key, Rect& v);
  void operator()(std::string_view key, nlohmann::ordered_json& v);

  template <typename E>
  requires std::is_enum_v<E>
  void operator()(std::string_view key, E& v) {
    int64_t raw = static_cast<int64_t>(v);
    (*this)(key, raw);
    v = static_cast<E>(raw);
  }

  template <typename T>
  void operator()(std::string_view key, std::vector<T>& list) {
    if (writing()) {
      nlohmann::ordered_json arr = nlohmann::ordered_json::array();
      for (auto& item : list) {
        nlohmann::ordered_json holder = nlohmann::ordered_json::object();
        Fields inner(mode_, holder, context_);
        T copy = item;
        inner("v", copy);
        arr.push_back(holder["v"]);
      }
      values_[std::string(key)] = std::move(arr);
      return;
    }
    const nlohmann::ordered_json* arr = Find(key);
    if (!arr) return;
    if (!arr->is_array()) {
      TypeError(key, "an array");
      return;
    }
    list.clear();
    for (auto& element : *arr) {
      nlohmann::ordered_json holder = {{"v", element}};
      Fields inner(mode_, holder, context_);
      T item{};
      inner("v", item);
      list.push_back(std::move(item));
    }
  }

  // References to objects, components and assets.
  template <typename T>
  requires std::is_base_of_v<Object, T>
  void operator()(std::string_view key, std::shared_ptr<T>& ref) {
    if (writing()) {
      WriteReference(key, ref);
      return;
    }
    if (!Find(key)) return;
    std::shared_ptr<Object> resolved = ReadReference(key);
    ref = Cast<T>(resolved, key);
  }

  // The same references held weakly: what components should use for other scene objects, since two
  // components holding each other strongly would never be freed after they are destroyed.
  template <typename T>
  requires std::is_base_of_v<Object, T>
  void operator()(std::string_view key, std::weak_ptr<T>& ref) {
    std::shared_ptr<T> strong = ref.lock();
    (*this)(key, strong);
    if (reading()) ref = strong;
  }

 private:
  template <typename T>
  std::shared_ptr<T> Cast(const std::shared_ptr<Object>& resolved, std::string_view key);

  const nlohmann::ordered_json* Find(std::string_view key) const;
  void TypeError(std::string_view key, const char* expected) const;
  void WriteReference(std::string_view key, const std::shared_ptr<Object>& ref);
  std::shared_ptr<Object> ReadReference(std::string_view key);
  // An object reference resolved to a component of that object, or a component to its object.
  static std::shared_ptr<Object> ObjectOf(const std::shared_ptr<Object>& resolved);
  static std::vector<std::shared_ptr<Component>> ComponentsOf(const std::shared_ptr<Object>& resolved);
  void RefTypeError(std::string_view key, const std::shared_ptr<Object>& resolved) const;

  Mode mode_;
  nlohmann::ordered_json& values_;
  ReferenceContext& context_;
};

template <typename T>
std::shared_ptr<T> Fields::Cast(const std::shared_ptr<Object>& resolved, std::string_view key) {
  if (!resolved) return nullptr;
  if (auto direct = std::dynamic_pointer_cast<T>(resolved)) return direct;
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto owner = std::dynamic_pointer_cast<T>(ObjectOf(resolved))) return owner;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    for (auto& c : ComponentsOf(resolved)) {
      if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
    }
  }
  RefTypeError(key, resolved);
  return nullptr;
}

}  // namespace engine
