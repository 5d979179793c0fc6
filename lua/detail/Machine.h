// State shared by everything that refers into one Lua machine: references held by host code check
// it before touching the machine, and references dropped on other threads are released on the main
// thread at the machine's next maintenance tick.
#pragma once

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lua::detail {

// The machine's memory account, kept by its allocator. The limit applies only while Lua code runs
// under a protected call the host made (`enforcing`): host code called from a script is never cut
// short by a memory error half-way, since that error would jump over its C++ frames.
struct MemoryBudget {
  size_t used = 0;
  size_t limit = 0;  // 0: none
  bool enforcing = false;
  bool refused = false;  // an allocation was refused for the limit since the last protected call began
};

// When the running script must stop: a deadline on the machine's clock (see Vm::SetDeadline).
struct Watchdog {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  double seconds = 0;  // the deadline as given, for the message
  std::string message;
  std::function<std::chrono::steady_clock::time_point()> now;
};

struct Machine {
  lua_State* main = nullptr;
  std::atomic<bool> closed{false};
  std::mutex releaseMutex;
  std::vector<int> releases;
  MemoryBudget budget;
  Watchdog watchdog;
};

// The machine a state (or one of its coroutines) belongs to; nullptr for states not made by lua::Vm.
std::shared_ptr<Machine> MachineOf(lua_State* L);

// Releases the registry references dropped off the main thread. Main thread only.
void FlushReleases(Machine& machine);

// The text of a failed protected call's error at the top of L's stack, `status` being what the call
// returned; a memory error caused by the machine's limit says so.
std::string ErrorText(lua_State* L, int status);

}  // namespace lua::detail
