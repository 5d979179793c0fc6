// Punch swings and shake offsets.
#include "engine/tween/VibrationTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/Tweens.h"

namespace engine {

// Works out a shake's whole path up front as a list of keys, and a punch from a formula at each
// step. Either way OffsetAt gives an offset, which Apply adds to the value Startup read once. The
// constructor and SetRandomSeed both rebuild the keys, so stepping draws no random numbers.
VibrationTween::VibrationTween(const std::shared_ptr<Object>& target, Getter getter, Setter setter, Kind kind,
                               Vector3 strength, float duration, int vibrato, float elasticityOrRandomness,
                               bool fadeOut)
    : Tween(TweenType::Tweener, target, duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      kind_(kind),
      strength_(strength),
      vibrato_(std::max(1, vibrato)),
      shape_(std::clamp(elasticityOrRandomness, 0.0f, 1.0f)),
      fadeOut_(fadeOut),
      random_(Tweens::NextSeed()) {
  MakeShake();
}

VibrationTween& VibrationTween::SetRandomSeed(uint64_t seed) {
  random_.Seed(seed);
  MakeShake();
  return *this;
}

void VibrationTween::MakeShake() {
  keys_.clear();
  if (kind_ != Kind::Shake) return;
  // At least 2, so even a very short shake has one moving key. For example, vibrato 10 over 0.5
  // seconds gives count 5: a zero key, four moving ones and a closing zero.
  const int count = std::max(2, static_cast<int>(std::lround(vibrato_ * std::max(0.0f, duration()))));
  keys_.push_back({});
  for (int k = 1; k < count; ++k) {
    const float side = k % 2 == 1 ? 1.0f : -1.0f;
    const float fade = fadeOut_ ? 1.0f - static_cast<float>(k) / count : 1.0f;
    auto axis = [&](float strength) {
      const float wild = static_cast<float>(random_.NextDouble() * 2 - 1);
      return strength * ((1 - shape_) * side + shape_ * wild) * fade;
    };
    // Braces evaluate left to right, so the draws go x, y, z and one seed repeats one shake.
    keys_.push_back({axis(strength_.x), axis(strength_.y), axis(strength_.z)});
  }
  keys_.push_back({});
}

Vector3 VibrationTween::OffsetAt(double progress) const {
  progress = std::clamp(progress, 0.0, 1.0);
  if (kind_ == Kind::Punch) {
    double swing = std::sin(Mathf::PI * vibrato_ * progress);
    // Only swings past the start shrink by shape_: with vibrato 10 and shape 0.5, progress 0.15
    // gives 0.85 * -0.5 = -0.425 of the strength.
    if (swing < 0) swing *= shape_;
    return strength_ * static_cast<float>((1 - progress) * swing);
  }
  const double at = progress * static_cast<double>(keys_.size() - 1);
  // At progress 1 the cap keeps k + 1 inside the list, and f becomes 1.
  const size_t k = std::min(static_cast<size_t>(at), keys_.size() - 2);
  const float f = static_cast<float>(at - static_cast<double>(k));
  return keys_[k] + (keys_[k + 1] - keys_[k]) * f;
}

void VibrationTween::Startup() {
  start_ = getter_ ? getter_() : Vector3();
}

void VibrationTween::Apply(double progress, int) {
  if (setter_) setter_(start_ + OffsetAt(progress));
}

void VibrationTween::Released() {
  getter_ = nullptr;
  setter_ = nullptr;
}

}  // namespace engine
