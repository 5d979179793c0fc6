// Punches and shakes: a tweener that moves a vector (a position, Euler angles or a scale) away from
// where it starts and back, ending exactly where it started. A punch swings towards `strength` and
// back `vibrato` times, shrinking as it goes, overshooting the start on the way back by
// `elasticity` (0..1) of each swing. A shake jumps between `vibrato` offsets a second, each up to
// `strength` on every axis: alternating sides at randomness 0, wholly random at 1, fading out
// towards the end unless told not to.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRandom.h"

namespace engine {

class VibrationTween : public Tween {
 public:
  enum class Kind { Punch, Shake };
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(Vector3)>;

  VibrationTween(const std::shared_ptr<Object>& target, Getter getter, Setter setter, Kind kind,
                 Vector3 strength, float duration, int vibrato = 10, float elasticityOrRandomness = 1,
                 bool fadeOut = true);

  // Shakes draw their offsets from a generator seeded by the library; this seeds it directly.
  VibrationTween& SetRandomSeed(uint64_t seed);

  Kind kind() const { return kind_; }
  // The offset from the start at linear progress `progress` (0 at both ends).
  Vector3 OffsetAt(double progress) const;

 protected:
  void Startup() override;
  void Apply(double progress, int loop) override;
  void Released() override;

 private:
  void MakeShake();

  Getter getter_;
  Setter setter_;
  Kind kind_;
  Vector3 strength_;
  int vibrato_;
  float shape_;
  bool fadeOut_;
  TweenRandom random_;
  std::vector<Vector3> keys_;
  Vector3 start_;
};

}  // namespace engine
