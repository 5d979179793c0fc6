// RenderList: batching of consecutive triangles that draw alike.
#include "engine/render/RenderList.h"

#include <cstring>

namespace engine {

// Gathers a frame's triangles into shared arrays and merges neighbours whose drawing state is
// equal. Add compares the new state with the last run through SameAs, where matrices must match
// byte for byte.
bool DrawState::SameAs(const DrawState& o) const {
  return material == o.material && texture == o.texture && scissor == o.scissor && stencil == o.stencil &&
         stencilRef == o.stencilRef && colorWrite == o.colorWrite && shaderChannels == o.shaderChannels &&
         std::memcmp(viewProjection.m, o.viewProjection.m, sizeof viewProjection.m) == 0 &&
         std::memcmp(worldToCanvas.m, o.worldToCanvas.m, sizeof worldToCanvas.m) == 0;
}

void RenderList::Clear() {
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

void RenderList::Add(const DrawState& state, const std::vector<RenderVertex>& vertices,
                     const std::vector<int>& indices, const std::string& name) {
  if (indices.empty()) return;
  // Indices are rebased onto the shared array: with 4 vertices already stored, index 2 becomes 6.
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  // Only the last run is considered, since joining an earlier one would change the drawing order.
  if (runs_.empty() || !runs_.back().state.SameAs(state)) {
    DrawRun run;
    run.state = state;
    run.firstIndex = static_cast<int>(indices_.size());
    run.firstName = name;
    runs_.push_back(std::move(run));
  }
  for (int i : indices)
    indices_.push_back(base + static_cast<uint32_t>(i));
  runs_.back().indexCount += static_cast<int>(indices.size());
  ++runs_.back().items;
}

}  // namespace engine
