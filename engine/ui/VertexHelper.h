// The UI mesh builder. A graphic fills a VertexHelper with its vertices and triangles when it is
// rebuilt; mesh effects then read and rewrite it (GetUIVertexStream / AddUIVertexTriangleStream, or
// vertex by vertex) before it is copied into the graphic's mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UIVertex {
  Vector3 position;
  Vector3 normal{0, 0, -1};
  Vector4 tangent{1, 0, 0, -1};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0;
  Vector4 uv1;
  Vector4 uv2;
  Vector4 uv3;

  static UIVertex simpleVert() { return UIVertex{}; }
};

// What a rebuilt graphic draws: vertices and triangle indices.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class VertexHelper {
 public:
  VertexHelper() = default;
  // Starts from an existing mesh (its vertices and triangles).
  explicit VertexHelper(const UIMesh& mesh) : vertices_(mesh.vertices), indices_(mesh.indices) {}

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  // Reads vertex `i` into `vertex`; throws std::out_of_range naming the valid range.
  void PopulateUIVertex(UIVertex& vertex, int i) const;
  void SetUIVertex(const UIVertex& vertex, int i);

  void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
  void AddVert(Vector3 position, Color32 color, Vector4 uv0);
  void AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal, Vector4 tangent);
  // Indices refer to vertices already added; a bad index throws std::out_of_range.
  void AddTriangle(int idx0, int idx1, int idx2);
  // Four vertices in order bottom-left, top-left, top-right, bottom-right; two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // Replaces the content with a triangle list, three vertices per triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // Adds vertices and indices as given.
  void AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices);
  // The triangles expanded into a list of three vertices per triangle.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  void FillMesh(UIMesh& mesh) const;

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
