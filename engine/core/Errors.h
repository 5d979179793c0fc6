// Error kinds that more than one subsystem raises, so that callers catch one class per kind wherever it
// comes from; and errors as text, for the places that catch whatever a callback, a script or the
// platform throws and must log it or hand it on as a message.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

// An operation that the current state does not allow: attaching a view twice, detaching one that is
// not attached, a proxy without a context, a null where one is required.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The text of an error and of every error nested in it, outermost first, joined by " ---> "; an
// error that is not a std::exception reads "unknown error". Empty for no error.
std::string DescribeException(std::exception_ptr error);
std::string DescribeException(const std::exception& error);

}  // namespace engine
