// Path tweens and the look-ahead orientation.
#include "engine/tween/PathTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

// Moves a position along a path and can turn the object to face further along it. Startup reads
// the current position and builds the path from it; Apply samples that path, writes the position,
// and then derives a heading from a second sample. LookRotation turns a heading into a quaternion
// for the full 3D mode, while the 2D modes take a single angle from it. Released drops the
// callbacks but leaves the way points and path readable.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return Quaternion::identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // An `up` parallel to the heading gives a zero cross product, so the forward axis stands in for
  // it, and the right axis is used outright when that fails too.
  if (r.sqrMagnitude() == 0) r = Vector3::Cross(Vector3::forward(), f).normalized();
  if (r.sqrMagnitude() == 0) r = Vector3::right();
  Vector3 u = Vector3::Cross(f, r);
  // The rotation matrix has the axes as columns.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // The branches avoid dividing by a component near zero. The identity has trace 3, so s is 0.25
  // and w is 1.
  if (trace > 0) {
    float s = 0.5f / std::sqrt(trace + 1);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
  } else if (m00 > m11 && m00 > m22) {
    float s = 2 * std::sqrt(1 + m00 - m11 - m22);
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = 2 * std::sqrt(1 + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = 2 * std::sqrt(1 + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

PathTween::PathTween(const std::shared_ptr<Object>& target, Getter getter, Setter setter,
                     std::vector<Vector3> waypoints, float duration, PathType type, bool closed)
    : Tween(TweenType::Tweener, target, duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      waypoints_(std::move(waypoints)),
      type_(type),
      closed_(closed) {}

PathTween& PathTween::SetLookAhead(float lookAhead, PathMode mode, RotationSetter setRotation) {
  lookAhead_ = std::max(0.0f, std::min(lookAhead, 1.0f));
  mode_ = mode;
  setRotation_ = std::move(setRotation);
  return *this;
}

void PathTween::Startup() {
  std::vector<Vector3> points;
  points.reserve(waypoints_.size() + 1);
  points.push_back(getter_ ? getter_() : Vector3());
  // Relative way points are offsets from the start, not from each other: start x 1 with offsets 2
  // and 3 gives 3 and 4.
  for (const Vector3& p : waypoints_)
    points.push_back(relative() ? points.front() + p : p);
  path_.emplace(std::move(points), type_, closed_);
}

void PathTween::Apply(double progress, int) {
  if (!path_) return;
  const Vector3 position = path_->PointAt(progress);
  if (setter_) setter_(position);
  if (!setRotation_ || mode_ == PathMode::Ignore || lookAhead_ <= 0) return;
  double ahead = progress + lookAhead_;
  Vector3 direction;
  if (closed_) {
    // A closed path wraps round: progress 0.95 with a look-ahead of 0.1 samples at 0.05.
    direction = path_->PointAt(ahead - std::floor(ahead)) - position;
  } else if (ahead <= 1) {
    direction = path_->PointAt(ahead) - position;
  } else {
    // Past the end of an open path: keep the heading it arrives with.
    direction = position - path_->PointAt(progress - lookAhead_);
  }
  // Too short to give a heading, so no rotation is written.
  if (direction.sqrMagnitude() < 1e-12f) return;
  switch (mode_) {
    case PathMode::Full3D:
      setRotation_(LookRotation(direction));
      break;
    case PathMode::TopDown2D:
      setRotation_(Quaternion::Euler(0, std::atan2(direction.x, direction.z) * Mathf::Rad2Deg, 0));
      break;
    case PathMode::Sidescroller2D:
      setRotation_(Quaternion::Euler(0, 0, std::atan2(direction.y, direction.x) * Mathf::Rad2Deg));
      break;
    case PathMode::Ignore:
      break;
  }
}

void PathTween::Released() {
  getter_ = nullptr;
  setter_ = nullptr;
  setRotation_ = nullptr;
}

}  // namespace engine
