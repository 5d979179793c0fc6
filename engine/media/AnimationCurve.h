// A float over time drawn through key frames: between two keys the curve is the cubic Hermite of
// their values and tangents (a Bézier where a side is weighted, a step where a tangent is
// infinite); before the first and after the last key it follows the pre and post wrap modes (clamp
// holds the end value, loop repeats the keyed span, ping-pong runs it back and forth). Keys stay
// sorted by time, and no two share a time. A value: copying a curve copies its keys.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/media/Keyframe.h"
#include "engine/media/WrapMode.h"

namespace engine {

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An S from (timeStart, valueStart) to (timeEnd, valueEnd), flat at both ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // `value` from timeStart to timeEnd.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  // The key at `index`; throws std::out_of_range past the ends.
  const Keyframe& GetKey(int index) const;

  // Adds `key` in time order and returns its index; -1 (nothing added) when a key has that time.
  int AddKey(const Keyframe& key);
  // Adds a key with smooth tangents: the slope from its neighbour before to its neighbour after (at
  // an end, to its one neighbour; flat in an empty curve). Same result as AddKey(Keyframe).
  int AddKey(float time, float value);
  // Replaces the key at `index` by `key` and returns where it now sits; -1 (the curve unchanged) when
  // another key has key.time. Throws std::out_of_range for an index past the ends.
  int MoveKey(int index, const Keyframe& key);
  // Throws std::out_of_range for an index past the ends.
  void RemoveKey(int index);
  // Sets both tangents of key `index` to the slope between its neighbours, scaled by 1 - weight
  // (weight 0: smooth, 1: flat).
  void SmoothTangents(int index, float weight);

  WrapMode preWrapMode() const { return preWrapMode_; }
  void SetPreWrapMode(WrapMode mode) { preWrapMode_ = mode; }
  WrapMode postWrapMode() const { return postWrapMode_; }
  void SetPostWrapMode(WrapMode mode) { postWrapMode_ = mode; }

  // The document form (docs/animator-format.md): {"keys": [[time, value, in, out], ...] or
  // [{"time":, "value":, "inTangent":, ...}], "preWrapMode": "clamp", "postWrapMode": "loop"}.
  // Unreadable parts are reported in `error` (when given) and skipped.
  static AnimationCurve FromJson(const nlohmann::ordered_json& doc, std::string* error = nullptr);
  nlohmann::ordered_json ToJson() const;

  bool operator==(const AnimationCurve&) const = default;

 private:
  // The time inside the keyed span that `time` reads as, per the wrap modes; false when it is held
  // at an end (then `value` is that end's value).
  bool Wrap(float& time, float& value) const;
  void SortKeys();

  std::vector<Keyframe> keys_;
  WrapMode preWrapMode_ = WrapMode::Clamp;
  WrapMode postWrapMode_ = WrapMode::Clamp;
};

}  // namespace engine
