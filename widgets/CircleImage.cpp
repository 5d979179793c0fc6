// Disc and ring meshes and the polygon hit test over their edges.
#include "widgets/CircleImage.h"

#include <cmath>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"

namespace {

// 2π rounded to single precision: the angle step and every angle are kept in floats.
constexpr float TWO_PI = 6.2831855f;

}  // namespace

// The clamped value is written back to the field: with a width of 100, a thickness of 80 becomes
// 50 and stays 50 if the rectangle grows later.
void CircleImage::Update() {
  const float limit = rectTransform()->rect().width * 0.5f;
  thickness = engine::Mathf::Clamp(thickness, 0.0f, limit);
}

// The edge lists are emptied together with the mesh and before the early return, so a segment
// count of zero or less leaves neither a shape nor old polygons for the hit test.
void CircleImage::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  innerVertices_.clear();
  outterVertices_.clear();

  auto rt = rectTransform();
  const engine::Rect r = rt->rect();
  const float w = r.width, h = r.height, px = rt->pivot().x;
  const int n = segements;
  if (n <= 0) return;
  const float step = TWO_PI / static_cast<float>(n);
  const float product = fillPercent * static_cast<float>(n);
  // Partial segments are dropped: 20 segments at a fill of 0.33 give 6.6, hence 6 edge points.
  const int k = static_cast<int>(product);
  // The radius comes from the width and the pivot: width 100 with pivot 0.5 gives 50, and a
  // thickness of 5 then puts the inner edge at 45.
  const float outer = w * px;
  const float inner = w * px - thickness;

  engine::Vector4 uv;
  const auto& shown = overrideSprite();
  if (shown != nullptr && shown->texture() != nullptr && shown->texture()->width() > 0 &&
      shown->texture()->height() > 0) {
    const auto sr = shown->rect();
    const float tw = static_cast<float>(shown->texture()->width());
    const float th = static_cast<float>(shown->texture()->height());
    uv = engine::Vector4(sr.x / tw, sr.y / th, (sr.x + sr.width) / tw, (sr.y + sr.height) / th);
  }
  // The sprite's centre is mapped to the local origin and scaled per layout unit. For a sprite
  // filling its texture on a rectangle 100 wide, x = 50 gives 0.5 + 0.01 * 50 = 1 and x = -50
  // gives 0. A zero side gets scale 0 to avoid dividing by it.
  const float cu = (uv.x + uv.z) * 0.5f, cv = (uv.y + uv.w) * 0.5f;
  const float su = w != 0 ? (uv.z - uv.x) / w : 0, sv = h != 0 ? (uv.w - uv.y) / h : 0;
  const engine::Color32 tint = color_;

  auto add = [&](float x, float y) {
    engine::UIVertex v;
    v.position = engine::Vector3(x, y, 0);
    v.normal = engine::Vector3();
    v.tangent = engine::Vector4();
    v.color = tint;
    v.uv0 = engine::Vector4(cu + su * x, cv + sv * y, 0, 0);
    vh.AddVert(v);
  };
  // Only a fill of exactly 1 joins the last edge point back to the first.
  const bool closed = fillPercent == 1.0f;

  if (fill) {
    add(0, 0);
    float a = 0;
    for (int i = 0; i < k; ++i) {
      const float x = outer * std::cos(a), y = outer * std::sin(a);
      add(x, y);
      outterVertices_.emplace_back(x, y, 0);
      a += step;
    }
    // Vertex 0 is the centre and the edge points are 1 to k, so each triangle joins two neighbours
    // to the centre.
    for (int i = 1; i < k; ++i)
      vh.AddTriangle(i, 0, i + 1);
    if (closed && k > 0) vh.AddTriangle(k, 0, 1);
    return;
  }

  float a = 0;
  // Inner and outer points alternate: pair j has its inner vertex at 2j and its outer one at 2j +
  // 1. The index arithmetic below relies on this order.
  for (int j = 0; j < k; ++j) {
    const float c = std::cos(a), s = std::sin(a);
    a += step;
    add(inner * c, inner * s);
    innerVertices_.emplace_back(inner * c, inner * s, 0);
    add(outer * c, outer * s);
    outterVertices_.emplace_back(outer * c, outer * s, 0);
  }
  for (int j = 0; j + 1 < k; ++j) {
    // Two triangles fill the quad between pairs j and j + 1; for j = 0 they are (1, 0, 3) and (0,
    // 2, 3).
    const int v = 2 * j;
    vh.AddTriangle(v + 1, v, v + 3);
    vh.AddTriangle(v, v + 2, v + 3);
  }
  // Joins the last pair to the first; with k = 20 that is vertices 38 and 39 to 0 and 1.
  if (closed && k > 0) {
    vh.AddTriangle(2 * k - 1, 2 * k - 2, 1);
    vh.AddTriangle(2 * k - 2, 0, 1);
  }
}

// Without a sprite the shape is not tested and every point is accepted. Otherwise the point is
// checked against the polygons stored by the last OnPopulateMesh.
bool CircleImage::IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) {
  if (overrideSprite() == nullptr) return true;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint,
                                                                        eventCamera, local)) {
    return false;
  }
  return Contains(local, outterVertices_, innerVertices_);
}

bool CircleImage::Contains(engine::Vector2 p, const std::vector<engine::Vector3>& outer,
                           const std::vector<engine::Vector3>& inner) {
  // Both polygons add to one counter. The centre of a ring crosses each once, 2 in all, and is
  // outside; a point in the band right of the hole crosses only the outer one. A disc has an empty
  // inner list, which adds nothing.
  int count = 0;
  RayCrossing(p, inner, count);
  RayCrossing(p, outer, count);
  return count % 2 == 1;
}

void CircleImage::RayCrossing(engine::Vector2 p, const std::vector<engine::Vector3>& list, int& count) {
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::Vector3& a = list[i];
    // The last point is joined to the first, so the list need not repeat its start.
    const engine::Vector3& b = list[i + 1 < list.size() ? i + 1 : 0];
    // One end of the edge is included and the other is not, so a ray through a shared corner is
    // not counted twice where the outline passes on upwards. Horizontal edges match neither case,
    // which keeps the division below from meeting zero.
    if ((a.y <= p.y && p.y < b.y) || (p.y < a.y && b.y <= p.y)) {
      const float t = (p.y - a.y) / (b.y - a.y);
      if (p.x < a.x + (b.x - a.x) * t) ++count;
    }
  }
}

void CircleImage::Transfer(engine::Fields& fields) {
  BaseImage::Transfer(fields);
  fields("fillPercent", fillPercent);
  fields("fill", fill);
  fields("thickness", thickness);
  fields("segements", segements);
}
