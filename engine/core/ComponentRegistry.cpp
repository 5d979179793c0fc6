// The table of component types by name, with the execution order of each type.
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Camera.h"
#include "engine/core/RectTransform.h"
#include "engine/core/detail/World.h"

namespace engine {

// Holds component types by name, names by C++ type and execution orders by name in one shared
// state. Lookups of types register the built-in ones first; setting or reading an order by name
// does not need the type to exist. Adding a type or setting an order raises needsSort, which makes
// the frame loop refresh the order of the listed behaviours and sort them again.
struct RegistryState {
  std::map<std::string, std::shared_ptr<void>> entries;  // name → Entry
  std::unordered_map<std::type_index, std::string> nameByType;
  std::map<std::string, int> orders;  // may be set before the type registers
  bool builtins = false;
};

namespace {
RegistryState& R() {
  // Not freed, so it stays usable while static objects are destroyed at exit.
  static auto* state = new RegistryState();
  return *state;
}
}  // namespace

void ComponentRegistry::Add(Entry entry) {
  auto& r = R();
  // A type registered under two names reports the later one, though both names can create it.
  r.nameByType[entry.type] = entry.name;
  std::string name = entry.name;
  r.entries[name] = std::make_shared<Entry>(std::move(entry));
  detail::TheWorld().needsSort = true;
}

static void EnsureBuiltins() {
  auto& r = R();
  if (r.builtins) return;
  // Registration happens on the first lookup, so it replaces an entry added earlier under one of
  // these names.
  r.builtins = true;
  ComponentRegistry::Register<Transform>("Transform");
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Behaviour>("Behaviour");
  ComponentRegistry::Register<Camera>("Camera");
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
  EnsureBuiltins();
  auto it = R().entries.find(typeName);
  if (it == R().entries.end()) return nullptr;
  auto& e = *std::static_pointer_cast<Entry>(it->second);
  // Abstract types, and those without a default constructor, are registered without a creator and
  // give null here.
  return e.create ? e.create() : nullptr;
}

bool ComponentRegistry::IsRegistered(const std::string& typeName) {
  EnsureBuiltins();
  return R().entries.count(typeName) > 0;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
  EnsureBuiltins();
  auto it = R().nameByType.find(type);
  return it == R().nameByType.end() ? std::string() : it->second;
}

bool ComponentRegistry::IsA(const Component& component, const std::string& typeName) {
  EnsureBuiltins();
  auto it = R().entries.find(typeName);
  if (it == R().entries.end()) return false;
  return std::static_pointer_cast<Entry>(it->second)->isA(component);
}

std::vector<std::string> ComponentRegistry::TypeNames() {
  EnsureBuiltins();
  std::vector<std::string> names;
  for (auto& [name, entry] : R().entries)
    names.push_back(name);
  return names;
}

void ComponentRegistry::SetExecutionOrder(const std::string& typeName, int order) {
  R().orders[typeName] = order;
  detail::TheWorld().needsSort = true;
}

int ComponentRegistry::ExecutionOrder(const std::string& typeName) {
  auto it = R().orders.find(typeName);
  return it == R().orders.end() ? 0 : it->second;
}

int ComponentRegistry::ExecutionOrderOf(std::type_index type) {
  std::string name = NameOf(type);
  // The exact type is looked up, so an unregistered subclass gets 0, not its base's order.
  return name.empty() ? 0 : ExecutionOrder(name);
}

}  // namespace engine
