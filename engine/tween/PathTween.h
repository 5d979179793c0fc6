// A tweener that moves a position along a path from where it is through the given way points, at a
// constant speed, optionally turning its object to look at a point further along the path.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class PathTween : public Tween {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(Vector3)>;
  using RotationSetter = std::function<void(Quaternion)>;

  PathTween(const std::shared_ptr<Object>& target, Getter getter, Setter setter,
            std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
            bool closed = false);

  // Turns the object towards the point `lookAhead` (a fraction of the path, 0..1) further on, as
  // `mode` says, through `setRotation`.
  PathTween& SetLookAhead(float lookAhead, PathMode mode, RotationSetter setRotation);

  const std::vector<Vector3>& waypoints() const { return waypoints_; }
  PathType pathType() const { return type_; }
  bool closed() const { return closed_; }
  // The path once the tween has started (its first point is where the object was).
  const TweenPath* path() const { return path_ ? &*path_ : nullptr; }

 protected:
  void Startup() override;
  void Apply(double progress, int loop) override;
  void Released() override;

 private:
  Getter getter_;
  Setter setter_;
  std::vector<Vector3> waypoints_;
  PathType type_;
  bool closed_;
  float lookAhead_ = 0;
  PathMode mode_ = PathMode::Ignore;
  RotationSetter setRotation_;
  std::optional<TweenPath> path_;
};

// The rotation whose forward axis is `forward` and whose up axis is as near `up` as it can be.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

}  // namespace engine
