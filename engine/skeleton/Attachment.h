// What a slot shows: a picture on a quad (region) or on a textured mesh. Data only; the atlas region a
// picture comes from is looked up by whoever draws it, so loading skeleton data never needs an atlas.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Material;
class Sprite;
class Texture2D;
}  // namespace engine

namespace engine::skeleton {

class Bone;

enum class AttachmentType { Region, Mesh };

class Attachment {
 public:
  virtual ~Attachment() = default;
  const std::string& Name() const { return name_; }
  AttachmentType Type() const { return type_; }

  // Where the picture sits once a skin's pictures are repacked into one texture: the page index and
  // the rectangle in the page's 0..1 space, from its top-left corner. Page -1 until then, when the
  // drawer looks the picture up by its path in the atlas instead.
  int page = -1;
  float u = 0, v = 0, u2 = 0, v2 = 0;

  // Set on remapped clones: the texture the picture is cut from (u, v to u2, v2 then lie in it) and
  // the material it is drawn with. Null for attachments drawn from their skeleton's atlas.
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Material> material;

 protected:
  Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}

 private:
  std::string name_;
  AttachmentType type_;
};

// A picture placed in its bone's space: its centre at (x, y), turned and scaled there.
class RegionAttachment : public Attachment {
 public:
  explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}
  std::string path;  // the atlas region's name; the attachment's name when the document gives none
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color = Color::white();

  // The picture's corners in the world as x, y pairs: bottom left, bottom right, top right, top left
  // (y up), for the bone's current world transform.
  std::array<float, 8> ComputeWorldVertices(const Bone& bone) const;
};

// A picture on triangles: vertices are (x, y) pairs in the bone's space, uvs (u, v) pairs in the
// region's own 0..1 space, one pair per vertex.
class MeshAttachment : public Attachment {
 public:
  explicit MeshAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Mesh) {}
  std::string path;
  std::vector<float> vertices;
  std::vector<float> uvs;
  std::vector<int> triangles;
  int hullLength = 0;  // the first hullLength vertices outline the mesh
  float width = 0, height = 0;
  Color color = Color::white();
  // Set on a linked mesh: the mesh whose geometry this one was made from and follows; this one only
  // changes the picture.
  std::shared_ptr<const MeshAttachment> parentMesh;

  // `vertices` through the bone's current world transform, in the same order.
  std::vector<float> ComputeWorldVertices(const Bone& bone) const;
};

// A copy of `attachment` that draws `sprite` instead of the picture it was made for, with a copy of
// `material` whose main texture is the sprite's. The sprite's texels are drawn as they are (straight
// alpha, nothing premultiplied), a mesh becomes a mesh linked to the original, and the picture's
// rectangle is the sprite's own, not that of the region it replaces. Throws std::invalid_argument
// for a missing attachment or sprite, or a sprite without a texture.
std::shared_ptr<Attachment> RemappedClone(const std::shared_ptr<const Attachment>& attachment,
                                          const std::shared_ptr<Sprite>& sprite, const Material& material);

}  // namespace engine::skeleton
