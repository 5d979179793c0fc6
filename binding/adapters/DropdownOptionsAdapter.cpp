// DropdownOptionsAdapter: options from the view-model.
#include "binding/adapters/DropdownOptionsAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void DropdownOptionsAdapter::SetValue(std::vector<std::string> texts) {
  engine::Dropdown& dropdown = Checked(Target, "Target");
  dropdown.ClearOptions();
  dropdown.AddOptions(texts);
}

}  // namespace Morvel
