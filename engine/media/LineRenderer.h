// A renderer of a polyline: its points, a width that runs from startWidth to endWidth along the
// line's length (times widthMultiplier), a colour from startColor to endColor, optionally closed
// into a loop. Its output is a mesh, a strip of quads facing the view axis (-Z), in world space:
// points are world positions with useWorldSpace, else local to the object and carried through its
// transform.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/Mesh.h"
#include "engine/media/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Growing adds points at the origin; shrinking drops points from the end.
  void SetPositionCount(int count);
  // A bad index throws std::out_of_range naming the valid range.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions);
  const std::vector<Vector3>& GetPositions() const { return positions_; }

  float startWidth() const { return startWidth_; }
  void SetStartWidth(float width);
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float width);
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float value);
  Color startColor() const { return startColor_; }
  void SetStartColor(Color color);
  Color endColor() const { return endColor_; }
  void SetEndColor(Color color);
  bool loop() const { return loop_; }
  void SetLoop(bool value);
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool value);

  // The line's mesh as it stands now: two vertices per point (the right side of the direction of
  // travel first, then the left), u running 0 to 1 along the length and v 0 to 1 across, and two
  // triangles per segment. A loop repeats the first point at the end so u reaches 1. Fewer than two
  // points give an empty mesh.
  const Mesh& mesh();
  // A copy of mesh() for scripts and tools to keep.
  std::shared_ptr<Mesh> BakeMesh();

  void Transfer(Fields& fields) override;

 private:
  void Rebuild();
  void Changed() { dirty_ = true; }

  std::vector<Vector3> positions_;
  float startWidth_ = 1, endWidth_ = 1, widthMultiplier_ = 1;
  Color startColor_ = Color::white(), endColor_ = Color::white();
  bool loop_ = false;
  bool useWorldSpace_ = true;
  Mesh mesh_;
  bool dirty_ = true;
  Matrix4x4 builtWith_;  // the object's matrix the mesh was built with, for local-space lines
};

}  // namespace engine
