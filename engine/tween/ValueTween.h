// A tweener of one value of any interpolable type (float, vectors of 2, 3 or 4, colour), read
// through a getter when the tween starts and written through a setter at every step. With From the
// given value is the start and the current one the end; relative end values are offsets from the
// start; incremental loops go on from where the loop before ended.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace tweening {
inline float Add(float a, float b) {
  return a + b;
}
inline float Sub(float a, float b) {
  return a - b;
}
inline float Scale(float a, double s) {
  return static_cast<float>(a * s);
}
inline Vector2 Add(Vector2 a, Vector2 b) {
  return a + b;
}
inline Vector2 Sub(Vector2 a, Vector2 b) {
  return a - b;
}
inline Vector2 Scale(Vector2 a, double s) {
  return a * static_cast<float>(s);
}
inline Vector3 Add(Vector3 a, Vector3 b) {
  return a + b;
}
inline Vector3 Sub(Vector3 a, Vector3 b) {
  return a - b;
}
inline Vector3 Scale(Vector3 a, double s) {
  return a * static_cast<float>(s);
}
inline Vector4 Add(Vector4 a, Vector4 b) {
  return a + b;
}
inline Vector4 Sub(Vector4 a, Vector4 b) {
  return a - b;
}
inline Vector4 Scale(Vector4 a, double s) {
  return a * static_cast<float>(s);
}
inline Color Add(Color a, Color b) {
  return a + b;
}
inline Color Sub(Color a, Color b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline Color Scale(Color a, double s) {
  return a * static_cast<float>(s);
}

// Copies the constrained axis of `from` into `into` (the whole value without a constraint).
template <typename T>
T Constrain(T into, const T& from, AxisConstraint axis) {
  if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
    switch (axis) {
      case AxisConstraint::None:
        return from;
      case AxisConstraint::X:
        into.x = from.x;
        return into;
      case AxisConstraint::Y:
        into.y = from.y;
        return into;
      case AxisConstraint::Z:
        if constexpr (!std::is_same_v<T, Vector2>) into.z = from.z;
        return into;
      case AxisConstraint::W:
        if constexpr (std::is_same_v<T, Vector4>) into.w = from.w;
        return into;
    }
    return from;
  } else {
    (void)into;
    (void)axis;
    return from;
  }
}
}  // namespace tweening

template <typename T>
class ValueTween : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueTween(const std::shared_ptr<Object>& target, Getter getter, Setter setter, T end, float duration)
      : Tween(TweenType::Tweener, target, duration),
        setter_(std::move(setter)),
        endGiven_(end),
        getter_(std::move(getter)) {}

  // Starts from `value` (or the current value plus `value` when relative) and ends at the current
  // value; the start is shown at once.
  ValueTween& From(bool relative = false) {
    if (isStarted() || hasStart_) return *this;
    T current = Read();
    start_ = relative ? tweening::Add(current, endGiven_) : endGiven_;
    end_ = current;
    hasStart_ = true;
    Write(start_);
    return *this;
  }
  // Starts from `value` instead of the value the getter reads when the tween starts.
  ValueTween& ChangeStartValue(T value) {
    if (isStarted()) return *this;
    start_ = value;
    hasStart_ = true;
    startGiven_ = true;
    return *this;
  }
  // Only this axis changes (vectors); the others are left to whatever else writes them.
  ValueTween& SetAxisConstraint(AxisConstraint axis) {
    Settle();
    axis_ = axis;
    return *this;
  }

  AxisConstraint axisConstraint() const { return axis_; }
  const T& startValue() const { return start_; }
  const T& endValue() const { return hasStart_ ? end_ : endGiven_; }

 protected:
  void Startup() override {
    if (hasStart_ && !startGiven_) return;  // From has fixed both ends
    if (!startGiven_) start_ = Read();
    end_ = relative() ? tweening::Add(start_, endGiven_) : endGiven_;
    if (axis_ != AxisConstraint::None) end_ = tweening::Constrain(start_, end_, axis_);
    hasStart_ = true;
    Prepared(start_, end_);
  }
  // Lets a kind of tweener adjust its ends once they are known (the short way round for angles).
  virtual void Prepared(T& start, T& end) {
    (void)start;
    (void)end;
  }
  void Apply(double progress, int loop) override {
    T change = tweening::Sub(end_, start_);
    Write(tweening::Add(start_, tweening::Scale(change, progress + loop)));
  }
  void Released() override {
    getter_ = nullptr;
    setter_ = nullptr;
  }
  const std::function<void(float)>* DirectFloat(float& start, float& change) const override {
    if constexpr (std::is_same_v<T, float>) {
      // Only the plain float tweener: a kind made from it may show its value its own way.
      if (typeid(*this) != typeid(ValueTween) || axis_ != AxisConstraint::None || !setter_) return nullptr;
      start = start_;
      change = tweening::Sub(end_, start_);
      return &setter_;
    } else {
      (void)start;
      (void)change;
      return nullptr;
    }
  }

 private:
  T Read() const { return getter_ ? getter_() : T{}; }
  void Write(const T& value) {
    if (!setter_) return;
    if (axis_ == AxisConstraint::None) {
      setter_(value);
    } else {
      setter_(tweening::Constrain(Read(), value, axis_));
    }
  }

  // What each step reads first.
  Setter setter_;
  T start_{};
  T end_{};
  AxisConstraint axis_ = AxisConstraint::None;
  bool hasStart_ = false;
  bool startGiven_ = false;
  T endGiven_;
  Getter getter_;
};

using FloatTween = ValueTween<float>;
using Vector2Tween = ValueTween<Vector2>;
using Vector3Tween = ValueTween<Vector3>;
using Vector4Tween = ValueTween<Vector4>;
using ColorTween = ValueTween<Color>;

}  // namespace engine
