// The one reference a list adapter holds on the context of its view-model: taken from the registry
// the first time the list needs it, returned when the list is destroyed. The items the list attached
// are detached first, so a context that outlives the list keeps no binding of a dead item.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "binding/Context.h"

namespace engine {
class GameObject;
}

namespace Morvel {

class ListContextRef {
 public:
  ListContextRef() = default;
  ~ListContextRef() { Release(); }
  ListContextRef(const ListContextRef&) = delete;
  ListContextRef& operator=(const ListContextRef&) = delete;

  // Takes the context of `vmName` unless one is held already; an empty name takes none.
  void Acquire(const std::string& vmName);
  // Detaches every item attached through this reference, then returns the reference taken by
  // Acquire, if any.
  void Release();
  const std::shared_ptr<Context>& context() const { return context_; }

  // Detaching and attaching an item view; without a context there is nobody to tell.
  void Attach(const std::shared_ptr<engine::GameObject>& item);
  void Detach(const std::shared_ptr<engine::GameObject>& item) const;

 private:
  std::shared_ptr<Context> context_;
  std::string name_;
  std::vector<std::shared_ptr<engine::GameObject>> attached_;
};

}  // namespace Morvel
