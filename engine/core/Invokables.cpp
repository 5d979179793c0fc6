// The table of methods callable by name, per behaviour type.
#include "engine/core/Invokables.h"

#include <map>
#include <utility>

#include "engine/core/Behaviour.h"

namespace engine {

namespace {
std::multimap<std::string, std::pair<std::type_index, std::function<bool(Behaviour&)>>>& InvokableTable() {
  // Built on first use and never deleted, so registration can run during static initialisation and
  // lookups still work during shutdown.
  static auto* table =
      new std::multimap<std::string, std::pair<std::type_index, std::function<bool(Behaviour&)>>>();
  return *table;
}
using ArgumentCall = std::function<bool(Behaviour&, const InvokeArgument&)>;
std::multimap<std::string, std::pair<std::type_index, ArgumentCall>>& ArgumentTable() {
  static auto* table = new std::multimap<std::string, std::pair<std::type_index, ArgumentCall>>();
  return *table;
}

// Keeps at most one entry per name and type: registering the pair again swaps the callable in
// place, while another type under the same name gets its own entry.
template <typename Table, typename Fn>
void Replace(Table& table, std::type_index type, const std::string& name, Fn call) {
  auto [lo, hi] = table.equal_range(name);
  for (auto it = lo; it != hi; ++it) {
    if (it->second.first == type) {
      it->second.second = std::move(call);
      return;
    }
  }
  table.emplace(name, std::make_pair(type, std::move(call)));
}

}  // namespace

void Invokables::AddWithArgument(std::type_index type, const std::string& name, ArgumentCall call) {
  Replace(ArgumentTable(), type, name, std::move(call));
}

bool Invokables::Call(Behaviour& target, const std::string& name, const InvokeArgument& argument) {
  auto& table = ArgumentTable();
  auto [lo, hi] = table.equal_range(name);
  for (auto it = lo; it != hi; ++it) {
    // typeid on the reference yields the object's dynamic type, so a derived class's own
    // registration beats one made for its base.
    if (it->second.first == std::type_index(typeid(target))) return it->second.second(target, argument);
  }
  // Callables for unrelated types fail their dynamic_cast and return false without calling
  // anything. Equal keys keep insertion order, so among several matching bases the earliest
  // registered wins, not the nearest.
  for (auto it = lo; it != hi; ++it) {
    if (it->second.second(target, argument)) return true;
  }
  // Reached only when no callable taking an argument accepted the target; the argument is dropped
  // here. A base's method with a parameter therefore wins over the exact type's method without
  // one.
  return Call(target, name);
}

void Invokables::Add(std::type_index type, const std::string& name, std::function<bool(Behaviour&)> call) {
  Replace(InvokableTable(), type, name, std::move(call));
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
