// Properties of components that animation clips drive, by name: a property is a channel of one to
// four floats ("localPosition" x/y/z, "color" r/g/b/a) and a clip's curve drives one float of it
// ("localPosition.x"). A channel is registered once for a component type and reached by every type
// derived from it. The transform's and the layout rectangle's channels are built in; other folders
// register theirs beside their component types.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Component;

class AnimatableProperties {
 public:
  struct Channel {
    std::string typeName;  // the registered component type it belongs to
    std::string name;
    std::string members;  // one letter per float: "xyz", "rgba"; empty for a single float
    std::function<void(const Component&, float*)> get;
    std::function<void(Component&, const float*)> set;
    int size() const { return members.empty() ? 1 : static_cast<int>(members.size()); }
  };

  // Registers (or replaces) the channel `name` of components of type `typeName`.
  static void Register(Channel channel);

  template <typename T>
  static void RegisterFloat(const std::string& typeName, const std::string& name, float (T::*get)() const,
                            void (T::*set)(float)) {
    Register({typeName, name, "", [get](const Component& c, float* out) { *out = (Cast<T>(c).*get)(); },
              [set](Component& c, const float* in) { (Cast<T>(c).*set)(*in); }});
  }
  template <typename T>
  static void RegisterVector2(const std::string& typeName, const std::string& name, Vector2 (T::*get)() const,
                              void (T::*set)(Vector2)) {
    Register({typeName, name, "xy",
              [get](const Component& c, float* out) {
                Vector2 v = (Cast<T>(c).*get)();
                out[0] = v.x, out[1] = v.y;
              },
              [set](Component& c, const float* in) { (Cast<T>(c).*set)(Vector2(in[0], in[1])); }});
  }
  template <typename T>
  static void RegisterVector3(const std::string& typeName, const std::string& name, Vector3 (T::*get)() const,
                              void (T::*set)(Vector3)) {
    Register({typeName, name, "xyz",
              [get](const Component& c, float* out) {
                Vector3 v = (Cast<T>(c).*get)();
                out[0] = v.x, out[1] = v.y, out[2] = v.z;
              },
              [set](Component& c, const float* in) { (Cast<T>(c).*set)(Vector3(in[0], in[1], in[2])); }});
  }
  template <typename T>
  static void RegisterColor(const std::string& typeName, const std::string& name, Color (T::*get)() const,
                            void (T::*set)(Color)) {
    Register(
        {typeName, name, "rgba",
         [get](const Component& c, float* out) {
           Color v = (Cast<T>(c).*get)();
           out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
         },
         [set](Component& c, const float* in) { (Cast<T>(c).*set)(Color(in[0], in[1], in[2], in[3])); }});
  }

  // The channel that `property` ("localPosition.x", or a single float's name) names on `component`,
  // through its type or a base, with the float's place in it; null when it has none.
  static const Channel* Find(const Component& component, const std::string& property, int* member);

 private:
  template <typename T>
  static T& Cast(Component& c) {
    return static_cast<T&>(c);
  }
  template <typename T>
  static const T& Cast(const Component& c) {
    return static_cast<const T&>(c);
  }
};

}  // namespace engine
