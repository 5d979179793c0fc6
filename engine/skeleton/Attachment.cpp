// Attachment geometry in the world, for whoever draws a posed skeleton.
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

std::array<float, 8> RegionAttachment::ComputeWorldVertices(const Bone& bone) const {
  constexpr float kDegRad = 3.14159265358979323846f / 180;
  const float cosine = std::cos(rotation * kDegRad), sine = std::sin(rotation * kDegRad);
  const float halfW = width / 2 * scaleX, halfH = height / 2 * scaleY;
  const float corners[4][2] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
  std::array<float, 8> out{};
  for (int i = 0; i < 4; ++i) {
    const Vector2 local(x + corners[i][0] * cosine - corners[i][1] * sine,
                        y + corners[i][0] * sine + corners[i][1] * cosine);
    const Vector2 world = bone.LocalToWorld(local);
    out[i * 2] = world.x;
    out[i * 2 + 1] = world.y;
  }
  return out;
}

std::vector<float> MeshAttachment::ComputeWorldVertices(const Bone& bone) const {
  std::vector<float> out(vertices.size());
  for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
    const Vector2 world = bone.LocalToWorld({vertices[i], vertices[i + 1]});
    out[i] = world.x;
    out[i + 1] = world.y;
  }
  return out;
}

}  // namespace engine::skeleton
