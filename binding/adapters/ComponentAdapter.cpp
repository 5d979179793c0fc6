// ComponentAdapter: component switches by value.
#include "binding/adapters/ComponentAdapter.h"

#include "engine/core/Errors.h"

namespace Morvel {

// Switches components by comparing texts: SetValue walks Components in list order and enables a
// component only when its entry's value equals the bound text exactly, so several may end up on,
// or none. Transfer saves and loads that list.
void ComponentAdapter::SetValue(std::optional<std::string> v) {
  if (!v) return;
  for (const MyComponentObj& entry : Components) {
    auto component = gameObject()->GetComponent(entry.name);
    if (!component) continue;
    auto behaviour = std::dynamic_pointer_cast<engine::Behaviour>(component);
    // The throw ends the walk: entries before this one keep their new state and later ones are not
    // reached.
    if (!behaviour)
      throw engine::InvalidOperationException("ComponentAdapter: " + entry.name + " cannot be enabled");
    behaviour->SetEnabled(entry.value == *v);
  }
}

void ComponentAdapter::Transfer(engine::Fields& fields) {
  AdapterBase::Transfer(fields);
  // Entries are records of two texts: [{"name": "Image", "value": "1"}, ...].
  if (fields.writing()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MyComponentObj& entry : Components)
      list.push_back({{"name", entry.name}, {"value", entry.value}});
    fields("Components", list);
    return;
  }
  // An absent field keeps the current entries, while a present one that is not an array leaves the
  // list empty.
  if (!fields.Has("Components")) return;
  nlohmann::ordered_json list;
  fields("Components", list);
  Components.clear();
  if (!list.is_array()) return;
  for (const auto& item : list) {
    MyComponentObj entry;
    // An item that is not an object still adds an entry, with both texts empty, so positions match
    // the stored list.
    if (item.is_object()) {
      entry.name = item.value("name", "");
      entry.value = item.value("value", "");
    }
    Components.push_back(std::move(entry));
  }
}

}  // namespace Morvel
