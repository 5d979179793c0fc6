// The table of methods callable by name, per behaviour type.
#include "engine/core/Invokables.h"

#include <map>
#include <utility>

#include "engine/core/Behaviour.h"

namespace engine {

namespace {
std::multimap<std::string, std::pair<std::type_index, std::function<bool(Behaviour&)>>>& InvokableTable() {
  static auto* table =
      new std::multimap<std::string, std::pair<std::type_index, std::function<bool(Behaviour&)>>>();
  return *table;
}
}  // namespace

void Invokables::Add(std::type_index type, const std::string& name, std::function<bool(Behaviour&)> call) {
  auto& table = InvokableTable();
  auto [lo, hi] = table.equal_range(name);
  for (auto it = lo; it != hi; ++it) {
    if (it->second.first == type) {
      it->second.second = std::move(call);
      return;
    }
  }
  table.emplace(name, std::make_pair(type, std::move(call)));
}

bool Invokables::Call(Behaviour& target, const std::string& name) {
  auto& table = InvokableTable();
  auto [lo, hi] = table.equal_range(name);
  // The exact type first, then any base it derives from.
  for (auto it = lo; it != hi; ++it) {
    if (it->second.first == std::type_index(typeid(target))) return it->second.second(target);
  }
  for (auto it = lo; it != hi; ++it) {
    if (it->second.second(target)) return true;
  }
  return false;
}

}  // namespace engine
