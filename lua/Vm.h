// The process's Lua machine: one Lua 5.4 state with the standard libraries, the `Host` table that
// mirrors the host's namespaces, module loaders consulted by `require`, and the periodic maintenance
// tick; its guards against runaway scripts (a deadline, the process's stop request, a memory limit);
// and VmRef, the reference to a machine that does not keep it alive. Host code that needs the C API
// includes lua/Binding.h; this header keeps it out of sight.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lua/Value.h"

struct lua_State;

namespace lua {

namespace detail {
struct Machine;
struct MemoryBudget;
}  // namespace detail

class VmRef;

class Vm {
 public:
  // Turns a module name into script text, or nothing to let `require` try its other searchers.
  // May change the name it is given (a "ref" parameter); throws to fail the `require`.
  using Loader = std::function<std::optional<std::string>(std::string& moduleName)>;

  // A subsystem's script bindings, applied to every machine made after this call (in the order
  // added; adding the same function twice has no further effect). Called by the composition root.
  using Registration = void (*)(lua_State* L);
  static void AddRegistration(Registration registration);

  // The process's one script machine (the global host's `luaEnv`). The host makes it and keeps it
  // here, so that the parts beneath the host (the binding registry) find it without knowing the
  // host. Empty until then; never disposed at exit. Main thread only.
  static std::shared_ptr<Vm>& Process();

  Vm();
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  lua_State* State() const { return L_; }
  // The machine that owns `L` (or one of its coroutines); nullptr for foreign states.
  static Vm* From(lua_State* L);

  // Runs a chunk; a Lua error is thrown as lua::Error carrying the traceback. With an environment
  // table, the chunk's globals resolve in it. Returns the chunk's results.
  std::vector<Value> DoString(std::string_view code, const std::string& chunkName = "=(host)",
                              const Value& environment = {});
  std::vector<Value> DoFile(const std::string& path, const Value& environment = {});

  // Consulted by `require` right after package.preload, before the file searchers, in the order added.
  void AddLoader(std::string name, Loader loader);

  // Periodic maintenance: releases references host code dropped on other threads and advances the
  // incremental collector by one step.
  void Tick();
  int tickCount() const { return ticks_; }

  // A global of the machine (nil gives an empty Value).
  Value Global(const std::string& name) const;

  // Runaway scripts. Every STOP_CHECK_INTERVAL instructions of any of the machine's threads a hook
  // looks at the deadline and at the process's stop request; past either, the running script fails
  // with a Lua error ("script stopped: ...") that every further instruction raises again until the
  // cause is cleared, so a script cannot hold it off with pcall in a loop.
  static constexpr int STOP_CHECK_INTERVAL = 10000;
  using Clock = std::chrono::steady_clock;
  // Scripts fail once `seconds` have passed from now, on the machine's clock; replaces an earlier
  // deadline.
  void SetDeadline(double seconds);
  void ClearDeadline();
  bool DeadlinePassed() const;
  // The clock the deadline is read from: the steady clock unless replaced (tests drive their own).
  void SetClock(std::function<Clock::time_point()> now);
  // Asks the running script of every machine to stop: the process is terminating. Safe to call from
  // a signal handler.
  static void RequestStop() noexcept;
  static void ClearStopRequest() noexcept;
  static bool StopRequested() noexcept;

  // The memory the machine holds, and its limit (0: none), first taken from the setting
  // "lua.memoryLimitMiB". A script that would pass the limit fails with Lua's "not enough memory".
  size_t memoryInUse() const;
  size_t memoryLimit() const;
  void SetMemoryLimit(size_t bytes);

 private:
  friend class VmRef;
  static int Searcher(lua_State* L);
  std::vector<Value> RunLoaded(int base, const Value& environment, const std::string& what);

  lua_State* L_ = nullptr;
  std::shared_ptr<detail::Machine> machine_;
  std::vector<std::pair<std::string, Loader>> loaders_;
  int ticks_ = 0;
};

// While one lives, Lua code runs under a protected call the host made into it (lua_pcall,
// lua_resume): the machine's memory limit applies. Created with `applies` false it lifts the limit
// instead, around host code a script called: a memory error raised there would jump over C++ frames.
class MemoryLimitScope {
 public:
  MemoryLimitScope(lua_State* L, bool applies) noexcept;
  ~MemoryLimitScope();
  MemoryLimitScope(const MemoryLimitScope&) = delete;
  MemoryLimitScope& operator=(const MemoryLimitScope&) = delete;

 private:
  detail::MemoryBudget* budget_ = nullptr;
  bool previous_ = false;
};

// A reference to a machine that does not keep it alive. Whatever a machine may end up holding (a
// binding context made by a script, the machine handle scripts read as Host._G.luaEnv) refers to its
// machine this way: were it to own the machine, the machine would own itself and dropping its last
// owner would leak it whole. Using the reference after the machine has closed throws lua::Error.
class VmRef {
 public:
  VmRef() = default;
  VmRef(std::nullptr_t) {}
  VmRef(Vm& vm);
  // A machine shared through owners: Lock can then share it again while it lives.
  VmRef(const std::shared_ptr<Vm>& vm);

  // The machine, or nullptr when there is none or it has closed.
  Vm* get() const;
  // The machine; throws lua::Error when there is none or it has closed.
  Vm& operator*() const;
  Vm* operator->() const { return &**this; }
  explicit operator bool() const { return get() != nullptr; }
  // Shares in the ownership of the machine: empty unless it was referred to through its owners and
  // they still hold it.
  std::shared_ptr<Vm> Lock() const { return owners_.lock(); }

  // The same machine, alive or not; two empty references are equal.
  friend bool operator==(const VmRef& a, const VmRef& b) { return a.machine_ == b.machine_; }

 private:
  // The state every reference into the machine shares; it outlives the machine and says when it closed.
  std::shared_ptr<detail::Machine> machine_;
  std::weak_ptr<Vm> owners_;
};

}  // namespace lua
