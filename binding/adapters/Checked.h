// A missing or destroyed target is an error the binding module sees, never a crash: adapters reach
// their widgets through Checked.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace Morvel {

template <typename T>
T& Checked(const std::shared_ptr<T>& object, const char* role) {
  if (engine::IsNull(object)) throw engine::InvalidOperationException(std::string(role) + " is not set");
  return *object;
}

}  // namespace Morvel
