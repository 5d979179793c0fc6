// The bridge's error kinds. Each names what went wrong in the system's own words; callers catch them
// by kind (a missing method, an invalid cast, a failed call on the platform side, ...).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Errors.h"

namespace Trelvo::Cross {

// An operation that the current state does not allow (no proxy class, a null where one is required):
// the one class of that kind, shared with the rest of the shell.
using engine::InvalidOperationException;

// A platform-side call named a method the host object does not have (or several share the name).
class MissingMethodException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A host method called from the platform side raised an error; the original is nested inside.
class TargetInvocationException : public std::runtime_error {
 public:
  TargetInvocationException()
      : std::runtime_error("Exception has been thrown by the target of an invocation.") {}
};

// Text that does not parse as the declared number, bool or character.
class FormatException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A number outside the range of its declared type.
class OverflowException : public std::range_error {
 public:
  using std::range_error::range_error;
};

// The platform side raised an error while serving a call; the message is the platform's own.
class PlatformException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of an error and of every error nested in it, outermost first, joined by " ---> ".
using engine::DescribeException;

// How an error the platform side reported (its error text, JSON) becomes a host error wherever the
// bridge reads one by its declared type. The bridge itself knows no error record: until a reader is
// installed the text becomes a PlatformException carrying it. The layer that knows the platform's error
// record installs its reader once, before the first bridge is made; any thread may read.
using PlatformErrorReader = std::exception_ptr (*)(const std::string& errorText);
// Installs reader (none: back to the bridge's own) and gives back the one it replaces.
PlatformErrorReader SetPlatformErrorReader(PlatformErrorReader reader);
std::exception_ptr ReadPlatformError(const std::string& errorText);

}  // namespace Trelvo::Cross

namespace Trelvo::Cross {

// Several public methods share the name that a call looked up.
class AmbiguousMatchException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Trelvo::Cross
