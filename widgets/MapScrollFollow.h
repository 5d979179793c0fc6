// One parallax layer of a map view: it moves by a fraction of the map's movement.
#pragma once

#include <memory>

namespace engine {
class GameObject;
}  // namespace engine

struct MapScrollFollow {
  // The layer; it has a layout rectangle.
  std::shared_ptr<engine::GameObject> obj;
  // The fraction of the map's movement the layer follows (0.5: half as far).
  float friction = 0;
};
