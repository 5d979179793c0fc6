// Collector: role sorting of a view's adapters.
#include "binding/Collector.h"

#include <stdexcept>

#include "engine/core/GameObject.h"

namespace Morvel::WexelAdapter {

std::vector<Collector::Adapters> Collector::Collect(const std::shared_ptr<engine::GameObject>& view) {
  if (engine::IsNull(view)) throw std::invalid_argument("Collector.Collect needs a live view object");
  // All three lists exist from the start, so callers can index them even when a role has no
  // adapters.
  std::vector<Adapters> roles(3);
  for (auto& adapter : view->GetComponentsInChildren<AdapterBase>(true)) {
    // The markers are not bases of AdapterBase, so only a run-time cast can find them. The tests
    // are independent, which lets one adapter enter several lists.
    if (dynamic_cast<DataConsumer*>(adapter.get())) roles[0].push_back(adapter);
    if (dynamic_cast<DataProducer*>(adapter.get())) roles[1].push_back(adapter);
    if (dynamic_cast<EventEmitter*>(adapter.get())) roles[2].push_back(adapter);
  }
  return roles;
}

}  // namespace Morvel::WexelAdapter
