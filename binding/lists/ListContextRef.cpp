// ListContextRef: a list's share of its view-model's context.
#include "binding/lists/ListContextRef.h"

#include <algorithm>

#include "binding/ContextManager.h"

namespace Morvel {

// The first name wins: while a context is held, another name is ignored, which keeps one Get to
// one Dispose. The name is stored because Dispose needs it.
void ListContextRef::Acquire(const std::string& vmName) {
  if (context_ || vmName.empty()) return;
  context_ = ContextManager::Get(vmName);
  name_ = vmName;
}

// Runs from the list's OnDestroy and again from the destructor; the second call finds no context
// and returns, so the reference is given back once.
void ListContextRef::Release() {
  if (!context_) return;
  if (!context_->disposed()) {
    for (const auto& item : attached_)
      context_->Detach(item, false);
  }
  attached_.clear();
  context_.reset();
  ContextManager::Dispose(name_);
  name_.clear();
}

void ListContextRef::Attach(const std::shared_ptr<engine::GameObject>& item) {
  if (!context_ || context_->disposed() || context_->IsAttached(item)) return;
  context_->Attach(item, false);
  // Detach leaves the item in attached_, so a recycled row that is attached again is already
  // listed here.
  if (std::find(attached_.begin(), attached_.end(), item) == attached_.end()) attached_.push_back(item);
}

void ListContextRef::Detach(const std::shared_ptr<engine::GameObject>& item) const {
  if (context_ && !context_->disposed()) context_->Detach(item, false);
}

}  // namespace Morvel
