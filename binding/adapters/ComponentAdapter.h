// Enables, among named components of its own object, those whose switch value equals the bound value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"

namespace Morvel {

// One switched component: its type name and the value at which it is enabled.
struct MyComponentObj {
  std::string name;
  std::string value;
};

class ComponentAdapter : public AdapterBase, public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ComponentAdapter";
  std::vector<MyComponentObj> Components;

  // A missing value changes nothing. Entries naming no component of the object are skipped; one
  // naming a component without an enabled switch is an error.
  void SetValue(std::optional<std::string> v) override;
  void Transfer(engine::Fields& fields) override;
};

}  // namespace Morvel
