// One built avatar skin as the skin cache keeps it, shared by every avatar wearing the same parts.
#pragma once

#include <memory>

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace engine::skeleton {
class Skin;
}  // namespace engine::skeleton

struct SkinObj {
  // The skin worn: the repacked one when the parts were packed into one texture.
  std::shared_ptr<engine::skeleton::Skin> skin;
  // Made by repacking; none otherwise.
  std::shared_ptr<engine::Material> mt;
  std::shared_ptr<engine::Texture2D> tex;
  // Avatars holding it.
  int refCount = 1;
};
