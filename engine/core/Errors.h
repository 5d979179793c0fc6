// Errors as text, for the places that catch whatever a callback, a script or the platform throws and
// must log it or hand it on as a message.
#pragma once

#include <exception>
#include <string>

namespace engine {

// The text of an error and of every error nested in it, outermost first, joined by " ---> "; an
// error that is not a std::exception reads "unknown error". Empty for no error.
std::string DescribeException(std::exception_ptr error);
std::string DescribeException(const std::exception& error);

}  // namespace engine
