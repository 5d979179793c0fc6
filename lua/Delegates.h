// The callback shapes host code calls into Lua with. A Lua function passed where one of these is
// expected becomes a host callable that keeps the function alive until the callable is dropped.
#pragma once

#include <functional>
#include <string>

namespace lua {

using Action = std::function<void()>;
using ActionString = std::function<void(std::string)>;
using ActionStringString = std::function<void(std::string, std::string)>;
using ActionDouble = std::function<void(double)>;
using ActionBool = std::function<void(bool)>;
using FuncDoubleDoubleDouble = std::function<double(double, double)>;
// The UI toolkit's parameterless event callback (button clicks, ...).
using UiAction = std::function<void()>;

}  // namespace lua
