// A Lua value held by host code (any type: a table, a function, a number...). Copies share one
// registry reference, released when the last copy goes; safe to drop on any thread and after the
// machine has closed.
#pragma once

#include <memory>

struct lua_State;

namespace lua {

namespace detail {
struct Machine;
struct RefCore;
}  // namespace detail

class Value {
 public:
  Value() = default;
  // References the value at `idx` of L's stack (nil gives an empty Value).
  Value(lua_State* L, int idx);

  // False for nil and for an empty Value.
  explicit operator bool() const { return core_ != nullptr; }
  // The Lua type (LUA_TNIL for an empty Value).
  int Type() const;
  // Pushes the value (nil when empty) onto L, which must belong to the same machine.
  void Push(lua_State* L) const;
  // The main state of the machine the value lives in (nullptr when empty or the machine is closed).
  lua_State* State() const;

 private:
  std::shared_ptr<detail::RefCore> core_;
};

}  // namespace lua
