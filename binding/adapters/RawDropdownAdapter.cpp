// RawDropdownAdapter: chosen index both ways, without a scene object of its own.
#include "binding/adapters/RawDropdownAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

RawDropdownAdapter::RawDropdownAdapter(std::shared_ptr<engine::Dropdown> dropdown, std::string bindTo)
    : target(std::move(dropdown)) {
  BindTo = std::move(bindTo);
  Checked(target, "target").onValueChanged().AddListener(lifeline_.Guard(this, [this](int index) {
    if (onValueChange_) onValueChange_(index);
  }));
}

void RawDropdownAdapter::SetValue(int v) {
  Checked(target, "target").SetValue(v);
}

}  // namespace Morvel
