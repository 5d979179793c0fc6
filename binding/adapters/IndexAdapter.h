// Places a scene object by a bound 1-based number: at that sibling position, or (Level non-zero)
// under that child of Parent, keeping its world placement; then shows it.
#pragma once

#include <memory>

#include "binding/AdapterBase.h"

namespace Morvel {

class IndexAdapter : public AdapterBaseT<engine::GameObject>, public DataConsumerT<int> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.IndexAdapter";
  int Level = 0;
  std::shared_ptr<engine::GameObject> Parent;

  // Numbers below 1 do nothing.
  void SetValue(int v) override;
  void Transfer(engine::Fields& fields) override;
};

}  // namespace Morvel
