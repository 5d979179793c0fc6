/*
 * Numbers objects from one shared atomic counter, starting at 1, and turns the use of a destroyed
 * object into an exception.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)) {}

void Object::CheckAlive() const {
  if (destroyed_) {
    throw DestroyedObjectError("the " + TypeName() + " '" + name_ +
                               "' has been destroyed but you are still trying to access it");
  }
}

}  // namespace engine
