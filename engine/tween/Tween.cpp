// Tween progress, easing and completion.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <utility>

namespace engine {

double EaseValue(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::Linear:
      break;
  }
  return t;
}

Tween::Tween(const std::shared_ptr<Object>& target, float duration)
    : targetRef_(target), targetKey_(target.get()), duration_(duration) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete_ = std::move(callback);
  return *this;
}

bool Tween::TargetGone() const {
  return targetKey_ != nullptr && IsNull(targetRef_.lock());
}

void Tween::Advance(double deltaTime) {
  if (state_ != State::Running) return;
  elapsed_ += deltaTime;
  // A zero or negative duration ends at the first step, as an instant change would.
  double linear = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
  // Frame times summed in floating point fall a hair short of a duration given in single precision
  // (ten frames of 0.1 s against 0.1f).
  constexpr double END_ALLOWANCE = 1e-6;
  if (linear >= 1.0 - END_ALLOWANCE) {
    Finish();
    return;
  }
  Apply(EaseValue(ease_, linear));
}

void Tween::Complete() {
  if (state_ != State::Running) return;
  Finish();
}

void Tween::Finish() {
  elapsed_ = std::max(elapsed_, static_cast<double>(duration_));
  Apply(1.0);
  // Marked done before the callback so that a callback completing this target again finds nothing.
  state_ = State::Completed;
  if (auto callback = std::exchange(onComplete_, nullptr)) callback();
}

void Tween::Kill() {
  if (state_ == State::Running) state_ = State::Killed;
  onComplete_ = nullptr;
}

}  // namespace engine
