// Path geometry: segment points and the distance table.
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <utility>

namespace engine {

// Measures the path once, when it is built, and answers position queries from that table. The
// constructor walks the segments through SegmentPoint and stores the running distance at each
// step. PointAt turns progress into a distance, searches the table for the two samples around it
// and goes back to SegmentPoint for the point itself. No method changes the points or the samples
// afterwards, so the two stay in step.
TweenPath::TweenPath(std::vector<Vector3> points, PathType type, bool closed, int resolution)
    : points_(std::move(points)), type_(type), closed_(closed && points_.size() > 1) {
  const size_t segments = SegmentCount();
  const int steps = type_ == PathType::Linear ? 1 : std::max(1, resolution);
  samples_.push_back({0, 0, 0});
  double distance = 0;
  for (size_t s = 0; s < segments; ++s) {
    Vector3 previous = SegmentPoint(s, 0);
    for (int k = 1; k <= steps; ++k) {
      double t = static_cast<double>(k) / steps;
      Vector3 point = SegmentPoint(s, t);
      distance += Vector3::Distance(previous, point);
      samples_.push_back({distance, s, t});
      previous = point;
    }
  }
}

size_t TweenPath::SegmentCount() const {
  if (points_.size() < 2) return 0;
  // A closed path has one more segment, from the last point to the first: 4 points give 4
  // segments, or 3 when open.
  return closed_ ? points_.size() : points_.size() - 1;
}

Vector3 TweenPath::SegmentPoint(size_t segment, double t) const {
  const size_t n = points_.size();
  if (n == 0) return {};
  if (n == 1) return points_[0];
  auto at = [&](long i) -> Vector3 {
    // Adding n undoes the sign that % keeps: with 4 points, index -1 becomes -1 + 4 = 3, the last
    // point.
    if (closed_)
      return points_[static_cast<size_t>(((i % static_cast<long>(n)) + static_cast<long>(n)) %
                                         static_cast<long>(n))];
    return points_[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  const long i = static_cast<long>(segment);
  const Vector3 p1 = at(i), p2 = at(i + 1);
  const float u = static_cast<float>(t);
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
  // Uniform Catmull-Rom; an open path's ends repeat their end point as the outer control point.
  const Vector3 p0 = at(i - 1), p3 = at(i + 2);
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

Vector3 TweenPath::PointAt(double progress) const {
  if (points_.empty()) return {};
  if (samples_.size() < 2 || length() <= 0) return points_[0];
  const double wanted = std::clamp(progress, 0.0, 1.0) * length();
  // The search starts at the second sample so that one before it exists even for distance 0.
  auto after = std::lower_bound(samples_.begin() + 1, samples_.end(), wanted,
                                [](const Sample& s, double d) { return s.distance < d; });
  if (after == samples_.end()) after = samples_.end() - 1;
  const Sample& b = *after;
  const Sample& a = *(after - 1);
  const double span = b.distance - a.distance;
  const double f = span > 0 ? (wanted - a.distance) / span : 0;
  // The sample before may end the previous segment: it is this segment's start.
  const double ta = a.segment == b.segment ? a.t : 0;
  return SegmentPoint(b.segment, ta + (b.t - ta) * f);
}

}  // namespace engine
