// Error kinds that more than one subsystem raises, so that callers catch one class per kind wherever
// it comes from.
#pragma once

#include <stdexcept>

namespace engine {

// An operation that the current state does not allow: attaching a view twice, detaching one that is
// not attached, a proxy without a context, a null where one is required.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace engine
