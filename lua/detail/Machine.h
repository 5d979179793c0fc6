// State shared by everything that refers into one Lua machine: references held by host code check
// it before touching the machine, and references dropped on other threads are released on the main
// thread at the machine's next maintenance tick.
#pragma once

#include <lua.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace lua::detail {

struct Machine {
  lua_State* main = nullptr;
  std::atomic<bool> closed{false};
  std::mutex releaseMutex;
  std::vector<int> releases;
};

// The machine a state (or one of its coroutines) belongs to; nullptr for states not made by lua::Vm.
std::shared_ptr<Machine> MachineOf(lua_State* L);

// Releases the registry references dropped off the main thread. Main thread only.
void FlushReleases(Machine& machine);

}  // namespace lua::detail
