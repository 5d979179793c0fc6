// Triangle meshes as renderers hand them to the renderer: positions, colours, texture coordinates and
// triangle indices (three per triangle). A skinned mesh renderer names one; a line renderer builds one.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Mesh : public Object {
 public:
  Mesh() = default;
  std::string TypeName() const override { return "Mesh"; }

  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<int> triangles;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  void Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
  }
};

}  // namespace engine
