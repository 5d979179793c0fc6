// The host reference table.
#include "bridge/DefaultReferenceManager.h"

#include <stdexcept>

#include <fmt/format.h>

namespace Trelvo::Cross::Impl {

int64_t DefaultReferenceManager::Ref(const TypeDesc* type, Value obj) {
  std::lock_guard guard(lock);
  // Objects are not compared with those already held: sending one twice gives two ids, say 0 and
  // 1, and each needs its own UnRef.
  int64_t id = currentRef;
  reg[id] = Api::RefEntry{type, std::move(obj)};
  ++currentRef;
  return id;
}

void DefaultReferenceManager::UnRef(int64_t objRef) {
  Api::RefEntry released;
  {
    std::lock_guard guard(lock);
    auto it = reg.find(objRef);
    if (it == reg.end()) return;
    released = std::move(it->second);
    reg.erase(it);
  }
  // The object dies here, outside the lock: its destructor may drop proxies, which queue releases.
}

Api::RefEntry DefaultReferenceManager::Get(int64_t objRef) {
  std::lock_guard guard(lock);
  auto it = reg.find(objRef);
  if (it == reg.end()) throw std::runtime_error(fmt::format("objRef: {0} not found!", objRef));
  // The entry is copied while the lock is held, so the caller's copy stays valid after another
  // thread releases the id.
  return it->second;
}

void DefaultReferenceManager::PutPresetObject(Api::RefEntry presetObject) {
  // Declared before the guard and so destroyed after it: the replaced object's destructor runs
  // unlocked and may call back into this table without deadlocking on the non-recursive mutex.
  Api::RefEntry previous;
  std::lock_guard guard(lock);
  auto& slot = reg[Api::GlobalDefine::REF_PRESET];
  previous = std::move(slot);
  slot = std::move(presetObject);
}

std::function<void()> DefaultReferenceManager::OnProvide(ICrossContext& context) {
  context.ReferenceManager(this);
  return [] {};
}

size_t DefaultReferenceManager::Count() const {
  std::lock_guard guard(lock);
  return reg.size();
}

}  // namespace Trelvo::Cross::Impl
