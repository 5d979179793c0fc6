// A path through way points, straight between them or a Catmull-Rom curve through them, open or
// closed (back to the first point). Positions are found by distance along the path, so a tween
// along it moves at a constant speed whatever the spacing of the points.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenEnums.h"

namespace engine {

class TweenPath {
 public:
  // `resolution`: samples per curved segment for measuring its length (straight ones are exact).
  TweenPath(std::vector<Vector3> points, PathType type, bool closed, int resolution = 10);

  // The point `progress` (0..1, clamped) of the way along the path.
  Vector3 PointAt(double progress) const;
  double length() const { return samples_.empty() ? 0 : samples_.back().distance; }
  const std::vector<Vector3>& points() const { return points_; }
  PathType type() const { return type_; }
  bool closed() const { return closed_; }

 private:
  struct Sample {
    double distance;
    size_t segment;
    double t;
  };
  size_t SegmentCount() const;
  // The point at parameter `t` (0..1) of one segment.
  Vector3 SegmentPoint(size_t segment, double t) const;

  std::vector<Vector3> points_;
  PathType type_;
  bool closed_;
  std::vector<Sample> samples_;
};

}  // namespace engine
