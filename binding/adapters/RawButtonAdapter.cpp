// RawButtonAdapter: bare clicks.
#include "binding/adapters/RawButtonAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

// Forwards button clicks to a callback that is read at each click, so it may be installed after
// construction.
RawButtonAdapter::RawButtonAdapter(std::shared_ptr<engine::Button> target, std::string bindTo)
    : target_(std::move(target)) {
  BindTo = std::move(bindTo);
  // Uses the member because the parameter target has already been moved from.
  Checked(target_, "target").onClick().AddListener(lifeline_.Guard(this, [this] {
    if (onAction_) onAction_();
  }));
}

}  // namespace Morvel
