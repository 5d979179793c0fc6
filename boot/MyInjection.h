// A named scene object handed to a view script: the script finds `value` under `name` in its
// environment.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Fields;
class GameObject;
}  // namespace engine

struct MyInjection {
  std::string name;
  std::shared_ptr<engine::GameObject> value;
};

// Reads or writes a list of injections as the document field `key` ([{"name":..,"value":ref}, ...]).
void TransferInjections(engine::Fields& fields, const char* key, std::vector<MyInjection>& injections);
