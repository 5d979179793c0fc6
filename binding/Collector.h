// Collection of a view's adapters for the binding module.
#pragma once

#include <memory>
#include <vector>

#include "binding/AdapterBase.h"

namespace engine {
class GameObject;
}

namespace Morvel::WexelAdapter {

class Collector {
 public:
  using Adapters = std::vector<std::shared_ptr<AdapterBase>>;
  // Every adapter on `view` and below it, inactive ones included, depth first with each object's
  // own components first, sorted into exactly three lists: [0] data consumers, [1] data producers,
  // [2] event emitters. An adapter with two roles is in both lists; one with none is in none.
  static std::vector<Adapters> Collect(const std::shared_ptr<engine::GameObject>& view);
};

}  // namespace Morvel::WexelAdapter
