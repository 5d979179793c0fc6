// Attachment geometry in the world, for whoever draws a posed skeleton.
#include "engine/skeleton/Attachment.h"

#include <cmath>
#include <stdexcept>

#include "engine/bundle/Texture2D.h"
#include "engine/media/Material.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

// Computes where a slot's picture lies in the world and makes copies of attachments that draw
// another sprite. A region's corners are scaled, turned about its centre and moved to its place in
// the bone's space, while mesh vertices are already in that space; both then go through
// Bone::LocalToWorld. The bone's world transform must therefore be up to date before either call.
std::array<float, 8> RegionAttachment::ComputeWorldVertices(const Bone& bone) const {
  constexpr float kDegRad = 3.14159265358979323846f / 180;
  const float cosine = std::cos(rotation * kDegRad), sine = std::sin(rotation * kDegRad);
  const float halfW = width / 2 * scaleX, halfH = height / 2 * scaleY;
  const float corners[4][2] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
  std::array<float, 8> out{};
  for (int i = 0; i < 4; ++i) {
    // For a 20 by 10 picture at (5, 0) turned by 90 degrees, corner (-10, -5) lands at (10, -10).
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
  // The bound keeps i + 1 inside the array; an unpaired last value would leave 0 in the output.
  for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
    const Vector2 world = bone.LocalToWorld({vertices[i], vertices[i + 1]});
    out[i] = world.x;
    out[i + 1] = world.y;
  }
  return out;
}

std::shared_ptr<Attachment> RemappedClone(const std::shared_ptr<const Attachment>& attachment,
                                          const std::shared_ptr<Sprite>& sprite, const Material& material) {
  if (!attachment) throw std::invalid_argument("a remapped clone needs an attachment");
  if (!sprite || !sprite->texture())
    throw std::invalid_argument("a remapped clone of '" + attachment->Name() +
                                "' needs a sprite with a texture");
  std::shared_ptr<Attachment> clone;
  // The casts rely on Type() matching the class, which the two constructors ensure. The copy keeps
  // name, size and placement, so the new picture fills the old one's shape.
  if (attachment->Type() == AttachmentType::Region) {
    clone = std::make_shared<RegionAttachment>(static_cast<const RegionAttachment&>(*attachment));
  } else {
    auto parent = std::static_pointer_cast<const MeshAttachment>(attachment);
    auto mesh = std::make_shared<MeshAttachment>(*parent);
    // A clone of a linked mesh links to the same source, so every clone follows one geometry.
    mesh->parentMesh = parent->parentMesh ? parent->parentMesh : parent;
    clone = mesh;
  }
  const Texture2D& texture = *sprite->texture();
  const Rect rect = sprite->rect();
  const float width = static_cast<float>(texture.width()), height = static_cast<float>(texture.height());
  // Sprite rectangles count rows from the bottom, attachment rectangles from the top.
  clone->page = -1;
  clone->u = rect.x / width;
  clone->u2 = (rect.x + rect.width) / width;
  // On a texture 100 high, a sprite at y 20 with height 30 gets v 0.5 and v2 0.8.
  clone->v = 1 - (rect.y + rect.height) / height;
  clone->v2 = 1 - rect.y / height;
  clone->texture = sprite->texture();
  // A separate material, so setting the texture does not change the caller's.
  clone->material = std::make_shared<Material>(material);
  clone->material->SetMainTexture(sprite->texture());
  return clone;
}

}  // namespace engine::skeleton
