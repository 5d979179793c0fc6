// ButtonAdapter: clicks with arguments.
#include "binding/adapters/ButtonAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void ButtonAdapter::Start() {
  // The listener goes to the button that Target holds at this moment; a Target assigned later is
  // not listened to.
  Checked(Target, "Target").onClick().AddListener(lifeline_.Guard(this, [this] { Click(); }));
}

void ButtonAdapter::Click() {
  if (!engine::IsNull(text) && !text->typeEnd) {
    text->killTran();
    return;
  }
  if (onAction_) onAction_(data);
}

void ButtonAdapter::UpdateBindTo(const std::string& listBindTo, int index) {
  (void)listBindTo;
  // The marker is used up: {"buy", "i"} with index 3 becomes {"buy", "3"}, and another call
  // changes nothing until data is refilled.
  for (std::string& entry : data)
    if (entry == INDEX_ENTRY) entry = std::to_string(index);
}

void ButtonAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("data", data);
  fields("text", text);
}

}  // namespace Morvel
