// DropdownAdapter: chosen index both ways.
#include "binding/adapters/DropdownAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Writes bound indexes into the drop-down and forwards its change events to a callback that is
// read at each event, so the callback may be installed or replaced after Start.
void DropdownAdapter::Start() {
  Checked(Target, "Target").onValueChanged().AddListener(lifeline_.Guard(this, [this](int index) {
    if (onValueChange_) onValueChange_(index);
  }));
}

void DropdownAdapter::SetValue(int v) {
  Checked(Target, "Target").SetValue(v);
}

}  // namespace Morvel
