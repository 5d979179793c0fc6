// ContextManager: reference-counted contexts by name, in the process's one machine (the global
// host's, which the host keeps as lua::Vm::Process).
#include "binding/ContextManager.h"

#include <stdexcept>

#include "engine/core/MainThread.h"
#include "lua/Vm.h"

namespace {
std::shared_ptr<ContextManager>& InstanceSlot() {
  // One slot serves both accessors: Instance fills it on first use, while _insetance returns it as
  // it is, null until then.
  static std::shared_ptr<ContextManager> instance;
  return instance;
}
}  // namespace

std::shared_ptr<ContextManager> ContextManager::Instance() {
  auto& slot = InstanceSlot();
  if (!slot) slot = std::make_shared<ContextManager>();
  return slot;
}

const std::shared_ptr<ContextManager>& ContextManager::_insetance() {
  return InstanceSlot();
}

std::map<std::string, ContextTable>& ContextManager::LoadedContexs() {
  static std::map<std::string, ContextTable> contexts;
  return contexts;
}

std::shared_ptr<Morvel::Context> ContextManager::Get(const std::string& vmName) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& contexts = LoadedContexs();
  if (auto it = contexts.find(vmName); it != contexts.end()) {
    // A known name needs no machine lookup; each Get that succeeds must be matched by one Dispose.
    ++it->second.refCount;
    return it->second.context;
  }
  const auto& machine = lua::Vm::Process();
  if (!machine) {
    throw std::logic_error("ContextManager.Get(\"" + vmName +
                           "\") needs the global host's Lua machine; start the _G component first");
  }
  // The entry is added only once the constructor has succeeded, so a failing view-model leaves no
  // name or count behind.
  auto context = std::make_shared<Morvel::Context>(vmName, machine);
  contexts[vmName] = ContextTable{context, 1};
  return context;
}

void ContextManager::Dispose(const std::string& vmName) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& contexts = LoadedContexs();
  auto it = contexts.find(vmName);
  if (it == contexts.end()) return;
  // After two Gets the first Dispose takes the count from 2 to 1 and stops here; the second
  // reaches 0 and goes on.
  if (--it->second.refCount > 0) return;
  // The name is erased before disposal runs Lua, so a detach function that calls Get with it does
  // not receive the context being disposed.
  auto context = std::move(it->second.context);
  contexts.erase(it);
  context->Dispose();
}

void ContextManager::ResetForTests() {
  auto& contexts = LoadedContexs();
  // Emptying the registry first keeps disposal callbacks from changing the map being walked.
  auto all = std::move(contexts);
  contexts.clear();
  for (auto& [name, table] : all) {
    if (table.context) table.context->Dispose();
  }
}
