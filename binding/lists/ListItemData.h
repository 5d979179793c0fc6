// A list item adapter whose event arguments name the item it belongs to: the entries of its data that
// are exactly "i" in the template stand for the item number. The recycling lists fill those entries
// themselves instead of rewriting the adapter's path.
#pragma once

#include <string>
#include <vector>

namespace Morvel {

class ListItemData {
 public:
  virtual ~ListItemData() = default;
  // The adapter's event arguments, as authored and as rewritten for its item.
  virtual std::vector<std::string>& ItemData() = 0;
};

}  // namespace Morvel
