// Errors that cross the line between host code and scripts. A Lua error raised while the host calls
// into Lua comes back as lua::Error (message plus traceback); a host exception thrown under a script
// call becomes a Lua error in the calling script.
#pragma once

#include <stdexcept>
#include <string>

namespace lua {

// A Lua error surfaced in host code; what() holds the message and the Lua traceback.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// A script passed a value the host cannot use; raised as "bad argument #n to 'Name' (...)".
class ArgError : public std::runtime_error {
 public:
  explicit ArgError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace lua
