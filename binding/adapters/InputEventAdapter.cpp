// InputEventAdapter: edits as events.
#include "binding/adapters/InputEventAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Turns each edit of the field into the fixed SUBMIT event, dropping the text; with no callback
// installed nothing is reported.
void InputEventAdapter::Start() {
  Checked(Target, "Target").onValueChanged().AddListener(lifeline_.Guard(this, [this](const std::string&) {
    if (onAction_) onAction_(SUBMIT);
  }));
}

}  // namespace Morvel
