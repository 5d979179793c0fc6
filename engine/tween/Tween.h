// One running interpolation. A tween owns its progress and completion callback; the runner (Tweens)
// advances it each frame in game time and drops it once it has completed or been killed. A tween may
// name a target object: it stops when that object is destroyed, and Tweens::Complete(target) finishes
// every tween of it at once.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

enum class Ease {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
};

// The eased progress for linear progress `t` (clamped to [0, 1]); 0 and 1 map to themselves.
double EaseValue(Ease ease, double t);

class Tween {
 public:
  enum class State { Running, Completed, Killed };

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease);
  // Runs once, after the end value has been applied (naturally or through Complete).
  Tween& OnComplete(std::function<void()> callback);

  Ease ease() const { return ease_; }
  float duration() const { return duration_; }
  double elapsed() const { return elapsed_; }
  State state() const { return state_; }
  bool isActive() const { return state_ == State::Running; }
  // The object this tween animates, used only as an identity; null for a tween without a target.
  const Object* target() const { return targetKey_; }

  // Applies the end value and runs the completion callback; nothing on a finished tween.
  void Complete();
  // Stops where it is, without the end value or the callback.
  void Kill();

 protected:
  Tween(const std::shared_ptr<Object>& target, float duration);
  // Shows the state at eased progress `progress` (1 at the end; eases may leave [0, 1] between).
  virtual void Apply(double progress) = 0;

 private:
  friend class Tweens;
  // Moves on by `deltaTime` seconds; completes the tween when its time is up.
  void Advance(double deltaTime);
  // Its target was given and has since been destroyed.
  bool TargetGone() const;
  void Finish();

  std::weak_ptr<Object> targetRef_;
  const Object* targetKey_ = nullptr;
  float duration_ = 0;
  double elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  State state_ = State::Running;
  std::function<void()> onComplete_;
};

}  // namespace engine
