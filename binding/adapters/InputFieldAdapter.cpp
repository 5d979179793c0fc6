// InputFieldAdapter: field text both ways.
#include "binding/adapters/InputFieldAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Writes bound text into the field and passes its edits to a callback that is read at each edit,
// so it may be installed or replaced after Start.
void InputFieldAdapter::Start() {
  Checked(Target, "Target")
      .onValueChanged()
      .AddListener(lifeline_.Guard(this, [this](const std::string& text) {
        if (onValueChange_) onValueChange_(text);
      }));
}

void InputFieldAdapter::SetValue(std::optional<std::string> v) {
  Checked(Target, "Target").SetText(v.value_or(std::string()));
}

}  // namespace Morvel
