// ActiveAdapter: visibility by comparison.
#include "binding/adapters/ActiveAdapter.h"

#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"

namespace Morvel {

void ActiveAdapter::SetValue(std::optional<std::string> v) {
  if (!GreateThan) {
    // A missing value never counts as equal, even when TargetValue is empty, so it hides the
    // object.
    Checked(Target, "Target").SetActive(v.has_value() && *v == TargetValue);
    return;
  }
  std::optional<int> value = v ? ParseInt(*v) : std::nullopt;
  std::optional<int> threshold = ParseInt(TargetValue);
  // Both sides must parse, and they compare as numbers: "10" against "9" shows the object, though
  // as text it would sort lower.
  Checked(Target, "Target").SetActive(value && threshold && *value >= *threshold);
}

void ActiveAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("TargetValue", TargetValue);
  fields("GreateThan", GreateThan);
}

}  // namespace Morvel
