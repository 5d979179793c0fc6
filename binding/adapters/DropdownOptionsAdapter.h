// Fills a drop-down's options from a bound list of texts (a Lua table's integer-keyed values, in
// the table's order; the script binding does that conversion).
#pragma once

#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "engine/ui/Dropdown.h"

namespace Morvel {

class DropdownOptionsAdapter : public AdapterBaseT<engine::Dropdown>,
                               public DataConsumerT<std::vector<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.DropdownOptionsAdapter";
  // Replaces every option by one option per text.
  void SetValue(std::vector<std::string> texts) override;
};

}  // namespace Morvel
