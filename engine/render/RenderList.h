// What one frame draws, in order, before any GL call: vertices in world space and runs of
// triangles that share their drawing state (material, texture, clip, stencil, vertex channels,
// projection). A run is one draw call; consecutive triangles with the same state join the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Material;
class Texture2D;

struct RenderVertex {
  float position[3];
  uint8_t color[4];
  float uv0[4];
  float uv1[4];
  float uv2[4];
  float uv3[4];
  float normal[3];
  float tangent[4];
};

// A clip rectangle in framebuffer pixels, origin at the bottom-left corner.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// How a run uses the stencil that masks write. Inside `ref` masks a graphic draws where the stencil
// holds `ref`; a mask's graphic raises it by one there, and lowers it again after its children.
enum class StencilMode { Off, Test, Push, Pop };

struct DrawState {
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> texture;  // null: white
  std::optional<PixelRect> scissor;
  StencilMode stencil = StencilMode::Off;
  int stencilRef = 0;
  bool colorWrite = true;
  int shaderChannels = 0;  // AdditionalCanvasShaderChannels flags
  Matrix4x4 viewProjection = Matrix4x4::identity();
  Matrix4x4 worldToCanvas = Matrix4x4::identity();

  bool SameAs(const DrawState& other) const;
};

struct DrawRun {
  DrawState state;
  int firstIndex = 0;
  int indexCount = 0;
  // What was merged into the run, for diagnostics and tests: the first item's name and the count.
  std::string firstName;
  int items = 0;
};

class RenderList {
 public:
  void Clear();
  // Appends triangles (indices into `vertices`), joining the last run when the state matches.
  void Add(const DrawState& state, const std::vector<RenderVertex>& vertices, const std::vector<int>& indices,
           const std::string& name);

  const std::vector<RenderVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawRun>& runs() const { return runs_; }

 private:
  std::vector<RenderVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawRun> runs_;
};

}  // namespace engine
