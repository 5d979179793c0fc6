// What a recycling list reads from its item template once per template: the cell size, the local
// scale, and a record per adapter under the template (depth first, inactive ones included, so the
// k-th adapter of every item matches record k). For an adapter whose data names its item, the record
// holds the positions of the entries that are exactly "i"; for any other, its authored path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DocumentAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Morvel {

class ListTemplate {
 public:
  struct Record {
    bool itemData = false;
    std::vector<int> itemPositions;  // itemData: entries "i" of the template's data
    std::string bindTo;              // otherwise: the authored path
  };

  // Reads the template by building one copy under `scratch` and destroying it again.
  static ListTemplate Read(const engine::ObjectTemplate& itemTemplate,
                           const std::shared_ptr<engine::Transform>& scratch);

  const engine::ObjectTemplate* source = nullptr;
  engine::Vector2 cellSize;
  engine::Vector3 localScale{1, 1, 1};
  std::vector<Record> records;

  // Binds `item` (a copy of the template) to element `number` of the list at `listBindTo`.
  void Rebind(const std::shared_ptr<engine::GameObject>& item, const std::string& listBindTo,
              int number) const;
};

}  // namespace Morvel
