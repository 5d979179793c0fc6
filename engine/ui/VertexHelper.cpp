// VertexHelper: a growable vertex and index list with checked access.
#include "engine/ui/VertexHelper.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
// Builds a mesh in two parallel lists, vertices and the indices that join them into triangles.
// Reads, writes and new triangles pass through one bounds check, which throws before anything is
// touched. Bulk calls append vertices first and then shift indices by the earlier count, while the
// stream calls convert between indexed triangles and a flat list of three vertices each.
void CheckIndex(int i, int count, const char* what) {
  if (i < 0 || i >= count) {
    throw std::out_of_range(std::string(what) + " index " + std::to_string(i) + " is outside 0.." +
                            std::to_string(count - 1) + " (the helper holds " + std::to_string(count) +
                            " vertices)");
  }
}
}  // namespace

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  CheckIndex(i, currentVertCount(), "vertex");
  vertex = vertices_[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  CheckIndex(i, currentVertCount(), "vertex");
  vertices_[static_cast<size_t>(i)] = vertex;
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0, Vector4 uv1, Vector3 normal,
                           Vector4 tangent) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  v.uv1 = uv1;
  v.normal = normal;
  v.tangent = tangent;
  vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  // All three indices are checked before the first is stored, so a bad one leaves no partial
  // triangle behind.
  for (int i : {idx0, idx1, idx2})
    CheckIndex(i, currentVertCount(), "triangle");
  indices_.push_back(idx0);
  indices_.push_back(idx1);
  indices_.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  int start = currentVertCount();
  for (const auto& v : quad)
    vertices_.push_back(v);
  // The two triangles share the diagonal from first to third corner. With 4 vertices already
  // present they are (4, 5, 6) and (6, 7, 4).
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  Clear();
  vertices_ = stream;
  // Drops an incomplete last triangle: 7 vertices give 7 - 1 = 6.
  vertices_.resize(stream.size() - stream.size() % 3);
  indices_.reserve(vertices_.size());
  for (int i = 0; i < currentVertCount(); ++i)
    indices_.push_back(i);
}

void VertexHelper::AddUIVertexStream(const std::vector<UIVertex>& vertices, const std::vector<int>& indices) {
  int start = currentVertCount();
  for (const auto& v : vertices)
    vertices_.push_back(v);
  // Writing the test as i + 2 avoids unsigned wrap-around on a short list. Five indices yield one
  // triangle and the last two are ignored.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    AddTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_)
    stream.push_back(vertices_[static_cast<size_t>(i)]);
}

void VertexHelper::FillMesh(UIMesh& mesh) const {
  mesh.vertices = vertices_;
  mesh.indices = indices_;
}

}  // namespace engine
