// Key-framed animation of an object tree: curves that each drive one float of a component property
// (found by a path relative to the animated object, a component type name and a property such as
// "localPosition.x"), and events that call methods by name at their times. A clip is an asset
// (".anim" content files; docs/animator-format.md) and can be built by scripts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/media/AnimationCurve.h"
#include "engine/media/AnimationEvent.h"
#include "engine/media/WrapMode.h"

namespace engine {

class GameObject;

class AnimationClip : public Object {
 public:
  struct Binding {
    std::string path;  // "" for the animated object itself, "Child/Grandchild" below it
    std::string type;  // the component type name, or a base of it ("Graphic" reaches an Image)
    std::string propertyName;
    AnimationCurve curve;
  };

  AnimationClip() = default;
  explicit AnimationClip(std::string name) { SetName(std::move(name)); }
  std::string TypeName() const override { return "AnimationClip"; }

  // Seconds: the last key or event, or the length the document gives if that is longer.
  float length() const;
  float frameRate() const { return frameRate_; }
  void SetFrameRate(float rate) { frameRate_ = rate; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
  // Whether a state playing this clip loops when the controller does not say.
  bool isLooping() const { return wrapMode_ == WrapMode::Loop || wrapMode_ == WrapMode::PingPong; }
  bool empty() const { return bindings_.empty() && events_.empty(); }

  // Drives `propertyName` of the `type` component at `relativePath` by `curve`; a curve without
  // keys removes the binding.
  void SetCurve(const std::string& relativePath, const std::string& type, const std::string& propertyName,
                AnimationCurve curve);
  void ClearCurves() { bindings_.clear(); }
  const std::vector<Binding>& curves() const { return bindings_; }

  // Events in time order (events at one time keep the order they were added in).
  void AddEvent(AnimationEvent event);
  void SetEvents(std::vector<AnimationEvent> events);
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Puts the clip's values at `time` on the tree under `root`.
  void SampleAnimation(const std::shared_ptr<GameObject>& root, float time) const;
  // The same, moving each property `weight` of the way from its current value to the clip's
  // (1 replaces it). Bindings whose object, component or property is missing are skipped.
  void Sample(GameObject& root, float time, float weight) const;
  // Calls the events whose time lies in (from, to] on the components of `target` (from `from` itself
  // too with `includeFrom`). Every event fires once per call; the caller splits loops into cycles.
  void FireEvents(GameObject& target, float from, float to, bool includeFrom) const;

  // The document form; unreadable parts go to `error` (when given) and are skipped.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::ordered_json& doc, const std::string& name,
                                                 std::string* error = nullptr);
  nlohmann::ordered_json ToJson() const;

 private:
  std::vector<Binding> bindings_;
  std::vector<AnimationEvent> events_;
  float frameRate_ = 60;
  float minLength_ = 0;
  WrapMode wrapMode_ = WrapMode::Default;
};

}  // namespace engine
