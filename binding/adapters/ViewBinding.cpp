// ViewBinding: raw adapters from a list of bindings.
#include "binding/adapters/ViewBinding.h"

#include "binding/AdapterBase.h"
#include "binding/adapters/AdapterText.h"
#include "binding/adapters/RawDropdownAdapter.h"
#include "binding/adapters/RawInputFieldAdapter.h"
#include "binding/adapters/RawTextAdapter.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"

namespace Morvel::WexelAdapter {

// Builds raw adapters for a list of widgets and sorts them by role. createAdapter picks the
// adapter from the widget's runtime type, not from the authored Type; GetAdapters runs it over
// Bindings once and keeps the result, so Bindings must be filled before that first call. Transfer
// reads and writes the list as an array of records.
std::shared_ptr<engine::Component> ViewBinding::createAdapter(
    const std::shared_ptr<engine::Component>& component, const std::string& bindTo) {
  if (auto text = std::dynamic_pointer_cast<engine::Text>(component))
    return std::make_shared<RawTextAdapter>(text, bindTo);
  if (auto field = std::dynamic_pointer_cast<engine::InputField>(component))
    return std::make_shared<RawInputFieldAdapter>(field, bindTo);
  if (auto dropdown = std::dynamic_pointer_cast<engine::Dropdown>(component))
    return std::make_shared<RawDropdownAdapter>(dropdown, bindTo);
  return nullptr;
}

const std::vector<ViewBinding::Adapters>& ViewBinding::GetAdapters() {
  if (adapters_) return *adapters_;
  // The empty result is kept too, so callers must check the size before taking a role list by
  // index.
  if (Bindings.empty()) return adapters_.emplace();
  // Filled locally and stored only at the end: a throw midway leaves adapters_ unset, and the next
  // call starts over.
  std::vector<Adapters> roles(3);
  for (const Binding& binding : Bindings) {
    auto adapter = createAdapter(binding.Component, binding.BindTo);
    if (!adapter)
      throw engine::InvalidOperationException(
          NO_ADAPTER + (binding.Component ? TextForm(*binding.Component) : std::string("null")));
    // The role tests are independent, so an adapter that both consumes and produces is shared by
    // both lists.
    if (dynamic_cast<DataConsumer*>(adapter.get())) roles[0].push_back(adapter);
    if (dynamic_cast<DataProducer*>(adapter.get())) roles[1].push_back(adapter);
    if (dynamic_cast<EventEmitter*>(adapter.get())) roles[2].push_back(adapter);
  }
  return adapters_.emplace(std::move(roles));
}

void ViewBinding::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  // Each binding is a record: {"Type": 0, "Component": {"ref": 12}, "BindTo": "name", "MultiFields": false}.
  if (fields.writing()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (Binding binding : Bindings) {
      nlohmann::ordered_json record = nlohmann::ordered_json::object();
      engine::Fields inner(engine::Fields::Mode::Write, record, fields.context());
      inner("Type", binding.Type);
      inner("Component", binding.Component);
      inner("BindTo", binding.BindTo);
      inner("MultiFields", binding.MultiFields);
      list.push_back(std::move(record));
    }
    fields("Bindings", list);
    return;
  }
  // A missing key keeps the present bindings, while a key whose value is not an array empties
  // them.
  if (!fields.Has("Bindings")) return;
  nlohmann::ordered_json list;
  fields("Bindings", list);
  Bindings.clear();
  if (!list.is_array()) return;
  for (auto& record : list) {
    Binding binding;
    if (record.is_object()) {
      engine::Fields inner(engine::Fields::Mode::Read, record, fields.context());
      inner("Type", binding.Type);
      inner("Component", binding.Component);
      inner("BindTo", binding.BindTo);
      inner("MultiFields", binding.MultiFields);
    }
    // A record that is not an object still adds a default binding, so the later ones keep their
    // positions. Its Component is null, which makes GetAdapters throw with "null" as the name.
    Bindings.push_back(std::move(binding));
  }
}

}  // namespace Morvel::WexelAdapter
