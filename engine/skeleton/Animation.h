// Animations: keyed timelines over bones and slots, and events at given times. Bone values are keyed
// relative to the setup pose (rotation and translation added to it, scale multiplying it), so one
// animation fits every skeleton of a kind whatever its setup.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::skeleton {

class Skeleton;
struct EventData;

// How a key moves on to the next one.
struct Curve {
  enum class Kind { Linear, Stepped, Bezier };
  Kind kind = Kind::Linear;
  // Bezier control points in the key-to-key square, (0, 0) to (1, 1).
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

  static Curve Stepped() { return {Kind::Stepped}; }
  static Curve Bezier(float cx1, float cy1, float cx2, float cy2) {
    return {Kind::Bezier, cx1, cy1, cx2, cy2};
  }
  // The eased share (0..1) at `t` (0..1) of the way between two keys.
  float Apply(float t) const;
};

// An event as fired: its kind's values unless the key gave its own.
struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class Timeline {
 public:
  virtual ~Timeline() = default;
  // Poses the skeleton at `time` (within the animation), blending by alpha (1 = the keyed value).
  virtual void Apply(Skeleton& skeleton, float time, float alpha) const = 0;
  // Puts what this timeline animates back to the setup pose.
  virtual void Reset(Skeleton& skeleton) const = 0;
  virtual float Duration() const = 0;
};

// Keys of N float values, each key with the curve that leads to the next.
template <int N>
class CurveTimeline : public Timeline {
 public:
  struct Key {
    float time;
    std::array<float, N> values;
    Curve curve;
  };
  // Keys must come in time order; the reader checks it.
  void AddKey(float time, std::array<float, N> values, Curve curve = {}) {
    keys_.push_back({time, values, curve});
  }
  float Duration() const override { return keys_.empty() ? 0 : keys_.back().time; }
  const std::vector<Key>& Keys() const { return keys_; }

 protected:
  // The values at `time`: the first key's before it, the last key's after it.
  std::array<float, N> ValuesAt(float time) const;

 private:
  std::vector<Key> keys_;
};

class RotateTimeline : public CurveTimeline<1> {
 public:
  explicit RotateTimeline(int bone) : bone_(bone) {}
  void Apply(Skeleton& skeleton, float time, float alpha) const override;
  void Reset(Skeleton& skeleton) const override;

 private:
  int bone_;
};

class TranslateTimeline : public CurveTimeline<2> {
 public:
  explicit TranslateTimeline(int bone) : bone_(bone) {}
  void Apply(Skeleton& skeleton, float time, float alpha) const override;
  void Reset(Skeleton& skeleton) const override;

 private:
  int bone_;
};

class ScaleTimeline : public CurveTimeline<2> {
 public:
  explicit ScaleTimeline(int bone) : bone_(bone) {}
  void Apply(Skeleton& skeleton, float time, float alpha) const override;
  void Reset(Skeleton& skeleton) const override;

 private:
  int bone_;
};

class ColorTimeline : public CurveTimeline<4> {
 public:
  explicit ColorTimeline(int slot) : slot_(slot) {}
  void Apply(Skeleton& skeleton, float time, float alpha) const override;
  void Reset(Skeleton& skeleton) const override;

 private:
  int slot_;
};

// Shows the named attachment from each key on (an empty name shows nothing); never blends.
class AttachmentTimeline : public Timeline {
 public:
  explicit AttachmentTimeline(int slot) : slot_(slot) {}
  void AddKey(float time, std::string attachmentName) { keys_.push_back({time, std::move(attachmentName)}); }
  void Apply(Skeleton& skeleton, float time, float alpha) const override;
  void Reset(Skeleton& skeleton) const override;
  float Duration() const override { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  struct Key {
    float time;
    std::string name;
  };
  int slot_;
  std::vector<Key> keys_;
};

class EventTimeline {
 public:
  void AddEvent(Event event) { events_.push_back(std::move(event)); }
  // Appends the events keyed in (lastTime, time]; a lastTime below 0 takes in events at 0.
  void Fire(float lastTime, float time, std::vector<const Event*>& out) const;
  float Duration() const { return events_.empty() ? 0 : events_.back().time; }
  bool Empty() const { return events_.empty(); }

 private:
  std::vector<Event> events_;
};

class Animation {
 public:
  Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, EventTimeline events,
            float duration);
  const std::string& Name() const { return name_; }
  float Duration() const { return duration_; }

  // Poses the skeleton at `time`, counted from the start of the first play through: a looping
  // animation wraps it, one that does not stops at its end.
  void Apply(Skeleton& skeleton, float time, bool loop, float alpha = 1) const;
  // The events keyed in (from, to] of one play through; a `from` below 0 takes in events at 0.
  void EventsWithin(float from, float to, std::vector<const Event*>& out) const {
    events_.Fire(from, to, out);
  }
  void Reset(Skeleton& skeleton) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<Timeline>> timelines_;
  EventTimeline events_;
  float duration_;
};

}  // namespace engine::skeleton
