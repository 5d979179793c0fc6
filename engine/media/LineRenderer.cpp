// LineRenderer: the strip of quads built from the points.
#include "engine/media/LineRenderer.h"

#include <stdexcept>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The side of a direction of travel seen along the view axis: the line's width is laid out along it.
Vector3 Side(Vector3 direction) {
  Vector2 flat(direction.x, direction.y);
  // A direction of no length, or one straight along z, has no heading in the xy plane to
  // normalise, so the width is laid along y.
  if (flat.sqrMagnitude() < 1e-12f) return Vector3(0, 1, 0);
  flat = flat.normalized();
  // A quarter turn to the left: travel along (1, 0) gives the side (0, 1).
  return Vector3(-flat.y, flat.x, 0);
}

}  // namespace

void LineRenderer::SetPositionCount(int count) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into an
  // enormous size.
  positions_.resize(static_cast<size_t>(std::max(0, count)));
  Changed();
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    throw std::out_of_range("LineRenderer.SetPosition: index " + std::to_string(index) +
                            " is out of range; set positionCount first (it is " +
                            std::to_string(positionCount()) + ")");
  }
  positions_[static_cast<size_t>(index)] = position;
  Changed();
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    throw std::out_of_range("LineRenderer.GetPosition: index " + std::to_string(index) +
                            " is out of range; the line has " + std::to_string(positionCount()) + " points");
  }
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vector3> positions) {
  positions_ = std::move(positions);
  Changed();
}

void LineRenderer::SetStartWidth(float width) {
  startWidth_ = width;
  Changed();
}
void LineRenderer::SetEndWidth(float width) {
  endWidth_ = width;
  Changed();
}
void LineRenderer::SetWidthMultiplier(float value) {
  widthMultiplier_ = value;
  Changed();
}
void LineRenderer::SetStartColor(Color color) {
  startColor_ = color;
  Changed();
}
void LineRenderer::SetEndColor(Color color) {
  endColor_ = color;
  Changed();
}
void LineRenderer::SetLoop(bool value) {
  loop_ = value;
  Changed();
}
void LineRenderer::SetUseWorldSpace(bool value) {
  useWorldSpace_ = value;
  Changed();
}

// Setters only mark the mesh dirty and the rebuild waits until here, so many changes cost one
// rebuild. A world-space line keeps the default matrix, so moving its object doesn't trigger a
// rebuild.
const Mesh& LineRenderer::mesh() {
  Matrix4x4 matrix;
  if (!useWorldSpace_) {
    if (auto* owner = ownerObject()) matrix = owner->transform()->localToWorldMatrix();
  }
  bool moved = false;
  for (int i = 0; i < 16; ++i)
    moved = moved || matrix.m[i] != builtWith_.m[i];
  if (dirty_ || moved) {
    // Stored before Rebuild, which carries local points through builtWith_.
    builtWith_ = matrix;
    Rebuild();
  }
  return mesh_;
}

// mesh() returns a reference to the cached mesh, which the next rebuild overwrites, so the arrays
// are copied.
std::shared_ptr<Mesh> LineRenderer::BakeMesh() {
  auto copy = std::make_shared<Mesh>();
  const Mesh& m = mesh();
  copy->vertices = m.vertices;
  copy->colors = m.colors;
  copy->uv = m.uv;
  copy->triangles = m.triangles;
  copy->SetName(name() + " line");
  return copy;
}

void LineRenderer::Rebuild() {
  dirty_ = false;
  mesh_.Clear();
  if (positions_.size() < 2) return;
  std::vector<Vector3> points;
  points.reserve(positions_.size() + 1);
  for (const Vector3& p : positions_)
    points.push_back(useWorldSpace_ ? p : builtWith_.MultiplyPoint3x4(p));
  // The closing point is added before n is taken, so the closing segment counts towards the length
  // and gets its own quad.
  if (loop_) points.push_back(points.front());
  const size_t n = points.size();

  // Width and colour follow the fraction of the length travelled; a line of no length uses the
  // fraction of its points instead.
  std::vector<float> along(n, 0.0f);
  for (size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
  const float total = along.back();
  // Points at x = 0, 1 and 4 give distances 0, 1 and 4, hence fractions 0, 0.25 and 1. With at
  // least two points, n - 1 is never 0.
  for (size_t i = 0; i < n; ++i)
    along[i] = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);

  for (size_t i = 0; i < n; ++i) {
    // At a joint the side is that of the two segments together; a loop joins its ends as well.
    Vector3 in, out;
    // In a loop the last entry repeats the first point, so the segment arriving at point 0 starts
    // at n - 2. Both ends then get the same side and the seam closes.
    if (i > 0) {
      in = (points[i] - points[i - 1]).normalized();
    } else if (loop_) {
      in = (points[0] - points[n - 2]).normalized();
    }
    if (i + 1 < n) {
      out = (points[i + 1] - points[i]).normalized();
    } else if (loop_) {
      out = (points[1] - points[0]).normalized();
    }
    Vector3 direction = in + out;
    // Two segments that double back cancel to nothing, so the outgoing one decides, or the
    // incoming one if the outgoing has no length.
    if (direction.sqrMagnitude() < 1e-12f) direction = out.sqrMagnitude() > 0 ? out : in;
    const Vector3 side = Side(direction);
    const float t = along[i];
    // Widths 1 to 3 with multiplier 2 give, at t = 0.5, 2 * 2 * 0.5 = 2 to each side, so 4 across.
    const float half = Mathf::LerpUnclamped(startWidth_, endWidth_, t) * widthMultiplier_ * 0.5f;
    const Color colour = Color::Lerp(startColor_, endColor_, t);
    // Point i owns vertices 2i (right) and 2i + 1 (left); the triangle indices below rely on this
    // order.
    mesh_.vertices.push_back(points[i] - side * half);
    mesh_.vertices.push_back(points[i] + side * half);
    mesh_.colors.push_back(colour);
    mesh_.colors.push_back(colour);
    mesh_.uv.emplace_back(t, 0.0f);
    mesh_.uv.emplace_back(t, 1.0f);
  }
  // Segment s joins vertex pairs s and s + 1: segment 1 yields 2, 3, 5 and 2, 5, 4, both wound the
  // same way.
  for (int s = 0; s + 1 < static_cast<int>(n); ++s) {
    const int a = 2 * s;
    mesh_.triangles.insert(mesh_.triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

void LineRenderer::Transfer(Fields& fields) {
  Renderer::Transfer(fields);
  fields("positions", positions_);
  fields("startWidth", startWidth_);
  fields("endWidth", endWidth_);
  fields("widthMultiplier", widthMultiplier_);
  fields("startColor", startColor_);
  fields("endColor", endColor_);
  fields("loop", loop_);
  fields("useWorldSpace", useWorldSpace_);
  // Reading fills the fields without their setters, so the cached mesh is marked stale here.
  if (fields.reading()) Changed();
}

}  // namespace engine
