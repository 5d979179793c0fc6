// Document form of injection lists.
#include "boot/MyInjection.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

// Carries a list of injections to or from one document field, the direction set by the mode of
// `fields`. Writing replaces the field with a fresh array. Reading replaces the whole list, so an
// empty array empties it, but a missing or non-array field leaves it untouched. Entries that
// aren't objects are skipped.
void TransferInjections(engine::Fields& fields, const char* key, std::vector<MyInjection>& injections) {
  auto& values = fields.values();
  if (fields.writing()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& injection : injections) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      engine::Fields inner(engine::Fields::Mode::Write, entry, fields.context());
      inner("name", injection.name);
      inner("value", injection.value);
      list.push_back(std::move(entry));
    }
    values[key] = std::move(list);
    return;
  }
  if (!fields.Has(key) || !values[key].is_array()) return;
  injections.clear();
  for (auto& entry : values[key]) {
    if (!entry.is_object()) continue;
    MyInjection injection;
    engine::Fields inner(engine::Fields::Mode::Read, entry, fields.context());
    inner("name", injection.name);
    inner("value", injection.value);
    injections.push_back(std::move(injection));
  }
}
