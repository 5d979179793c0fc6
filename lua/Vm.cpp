#include "lua/Vm.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "lua/Error.h"
#include "lua/Stack.h"
#include "lua/detail/Machine.h"

namespace lua {

namespace detail {

struct MachineShare : Machine, std::enable_shared_from_this<MachineShare> {
  Vm* vm = nullptr;
  bool warningsOn = false;
  std::string warning;  // the parts of a warning still to come
};

namespace {

MachineShare* ShareOf(lua_State* L) {
  return *static_cast<MachineShare**>(lua_getextraspace(L));
}

// Set from signal handlers: lock-free, so reading and writing it there is safe.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr const char* TERMINATING = "script stopped: the process is terminating";
constexpr const char* MEMORY_LIMIT_SETTING = "lua.memoryLimitMiB";
constexpr int DEFAULT_MEMORY_LIMIT_MIB = 1024;
constexpr size_t MIB = size_t{1} << 20;

// Every allocation of the machine goes through here, so the machine knows what it holds and can keep
// to its limit. Lua answers a refusal with a full collection and one more try, then "not enough memory".
void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* budget = static_cast<MemoryBudget*>(ud);
  const size_t old = ptr == nullptr ? 0 : osize;  // without a block, osize tells the kind of object
  if (nsize == 0) {
    std::free(ptr);
    budget->used -= old;
    return nullptr;
  }
  if (budget->enforcing && budget->limit != 0 && nsize > old && budget->used - old + nsize > budget->limit) {
    budget->refused = true;
    return nullptr;
  }
  void* block = std::realloc(ptr, nsize);
  if (block == nullptr) return nullptr;
  budget->used = budget->used - old + nsize;
  return block;
}

// An error outside any protected call: nothing can catch it, so say what it was before Lua aborts.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "gameshell: unprotected error in a call to the Lua machine (%s)\n",
               message ? message : "error object is not a string");
  return 0;
}

// Script warnings (`warn`) go to the log once a script turned them on with warn("@on").
void Warn(void* ud, const char* message, int toBeContinued) {
  auto* share = static_cast<MachineShare*>(ud);
  if (share->warning.empty() && !toBeContinued && message[0] == '@') {
    std::string_view control(message);
    if (control == "@on") share->warningsOn = true;
    if (control == "@off") share->warningsOn = false;
    return;
  }
  share->warning += message;
  if (toBeContinued) return;
  std::string text = std::move(share->warning);
  share->warning.clear();
  if (share->warningsOn) engine::Debug::LogWarning("Lua warning: " + text);
}

Vm::Clock::time_point Now(const Watchdog& watchdog) {
  return watchdog.now ? watchdog.now() : Vm::Clock::now();
}

// The runaway-script check (see Vm::SetDeadline). While a cause to stop holds, it runs before every
// instruction, so the error comes back as soon as a pcall has caught it.
void StopHook(lua_State* L, lua_Debug*) {
  const char* reason = nullptr;
  if (stopRequested.load(std::memory_order_relaxed)) {
    reason = TERMINATING;
  } else if (MachineShare* share = ShareOf(L); share != nullptr && share->watchdog.deadline &&
                                               Now(share->watchdog) >= *share->watchdog.deadline) {
    reason = share->watchdog.message.c_str();
  }
  const int interval = reason == nullptr ? Vm::STOP_CHECK_INTERVAL : 1;
  if (lua_gethookcount(L) != interval) lua_sethook(L, &StopHook, LUA_MASKCOUNT, interval);
  if (reason == nullptr) return;
  luaL_where(L, 0);
  lua_pushstring(L, reason);
  lua_concat(L, 2);
  lua_error(L);
}

}  // namespace

std::string ErrorText(lua_State* L, int status) {
  std::string message =
      lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
  MachineShare* share = ShareOf(L);
  if (status == LUA_ERRMEM && share != nullptr && share->budget.refused) {
    message += ": the scripts' memory limit of " + std::to_string(share->budget.limit / MIB) +
               " MiB is reached (setting \"" + MEMORY_LIMIT_SETTING + "\")";
  }
  return message;
}

std::shared_ptr<Machine> MachineOf(lua_State* L) {
  MachineShare* share = ShareOf(L);
  if (share == nullptr) return nullptr;
  return std::static_pointer_cast<Machine>(share->shared_from_this());
}

void FlushReleases(Machine& machine) {
  std::vector<int> releases;
  {
    std::lock_guard lock(machine.releaseMutex);
    releases.swap(machine.releases);
  }
  for (int ref : releases)
    luaL_unref(machine.main, LUA_REGISTRYINDEX, ref);
}

std::vector<Vm::Registration>& Registrations() {
  static auto* registrations = new std::vector<Vm::Registration>();
  return *registrations;
}

}  // namespace detail

std::shared_ptr<Vm>& Vm::Process() {
  // Never destroyed: closing the machine at exit would run finalisers of host objects whose own
  // statics may already be gone.
  static auto* machine = new std::shared_ptr<Vm>();
  return *machine;
}

void Vm::AddRegistration(Registration registration) {
  auto& all = detail::Registrations();
  if (std::find(all.begin(), all.end(), registration) == all.end()) all.push_back(registration);
}

namespace {

// Scripts come from the content only: require is served by package.preload and the loaders the host
// adds, never by the Lua library's search of the host machine's folders (./?.lua, the system's Lua
// and C library paths). The paths are emptied and the file and C searchers removed, so a script that
// sets package.path finds nothing either.
void KeepRequireInsideTheContent(lua_State* L) {
  lua_getglobal(L, "package");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_getfield(L, -1, "searchers");
  const auto count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = count; i >= 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 2);
}

}  // namespace

Vm::Vm() {
  // The account outlives the state: closing the state frees through the allocator.
  auto share = std::make_shared<detail::MachineShare>();
  int limitMiB = engine::Settings::GetInt(detail::MEMORY_LIMIT_SETTING, detail::DEFAULT_MEMORY_LIMIT_MIB);
  share->budget.limit = limitMiB > 0 ? static_cast<size_t>(limitMiB) * detail::MIB : 0;
  L_ = lua_newstate(&detail::Allocate, &share->budget);
  if (L_ == nullptr) throw std::runtime_error("cannot create the Lua machine: out of memory");
  lua_atpanic(L_, &detail::Panic);
  lua_setwarnf(L_, &detail::Warn, share.get());
  share->main = L_;
  share->vm = this;
  *static_cast<detail::MachineShare**>(lua_getextraspace(L_)) = share.get();
  machine_ = share;
  // Coroutines inherit the hook from the thread that makes them.
  lua_sethook(L_, &detail::StopHook, LUA_MASKCOUNT, STOP_CHECK_INTERVAL);
  luaL_openlibs(L_);
  KeepRequireInsideTheContent(L_);
  lua_newtable(L_);
  lua_setglobal(L_, "Host");
  try {
    for (Registration registration : detail::Registrations())
      registration(L_);
  } catch (...) {
    machine_->closed = true;
    lua_close(L_);
    throw;
  }
}

Vm::~Vm() {
  // References still held by host code must not touch the machine from now on.
  machine_->closed = true;
  lua_close(L_);
}

Vm* Vm::From(lua_State* L) {
  auto* share = *static_cast<detail::MachineShare**>(lua_getextraspace(L));
  return share == nullptr ? nullptr : share->vm;
}

std::vector<Value> Vm::RunLoaded(int base, const Value& environment, const std::string& what) {
  // Stack: base+1 message handler, base+2 chunk.
  if (environment) {
    environment.Push(L_);
    if (!lua_setupvalue(L_, base + 2, 1)) lua_pop(L_, 1);
  }
  int status;
  {
    MemoryLimitScope limit(L_, true);
    status = lua_pcall(L_, 0, LUA_MULTRET, base + 1);
  }
  if (status != LUA_OK) {
    std::string message = detail::ErrorText(L_, status);
    lua_settop(L_, base);
    throw Error(message);
  }
  std::vector<Value> results;
  for (int i = base + 2, top = lua_gettop(L_); i <= top; ++i)
    results.emplace_back(L_, i);
  lua_settop(L_, base);
  (void)what;
  return results;
}

std::vector<Value> Vm::DoString(std::string_view code, const std::string& chunkName,
                                const Value& environment) {
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, &detail::MessageHandler);
  if (luaL_loadbuffer(L_, code.data(), code.size(), chunkName.c_str()) != LUA_OK) {
    std::string message = lua_tostring(L_, -1);
    lua_settop(L_, base);
    throw Error(message);
  }
  return RunLoaded(base, environment, chunkName);
}

std::vector<Value> Vm::DoFile(const std::string& path, const Value& environment) {
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, &detail::MessageHandler);
  if (luaL_loadfile(L_, path.c_str()) != LUA_OK) {
    std::string message = lua_tostring(L_, -1);
    lua_settop(L_, base);
    throw Error(message);
  }
  return RunLoaded(base, environment, path);
}

int Vm::Searcher(lua_State* L) {
  detail::GuardStack(L);
  auto* vm = static_cast<Vm*>(lua_touserdata(L, lua_upvalueindex(1)));
  auto index = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(2)));
  {
    MemoryLimitScope hostCode(L, false);
    std::string failure;
    try {
      std::string requested = Stack<std::string>::Get(L, 1);
      std::string name = requested;
      std::optional<std::string> text = vm->loaders_.at(index).second(name);
      if (!text) {
        lua_pushfstring(L, "no script asset for '%s' (%s)", requested.c_str(),
                        vm->loaders_[index].first.c_str());
        return 1;
      }
      std::string chunkName = "@" + requested;
      if (luaL_loadbuffer(L, text->data(), text->size(), chunkName.c_str()) != LUA_OK) {
        failure = "error loading module '" + requested + "': " + lua_tostring(L, -1);
      } else {
        lua_pushstring(L, requested.c_str());
        return 2;
      }
    } catch (const std::exception& e) {
      const char* name = lua_tostring(L, 1);
      failure = std::string("error loading module '") + (name ? name : "?") + "' through " +
                vm->loaders_[index].first + ": " + e.what();
    }
    lua_pushlstring(L, failure.data(), failure.size());
  }
  return lua_error(L);
}

void Vm::AddLoader(std::string name, Loader loader) {
  loaders_.emplace_back(std::move(name), std::move(loader));
  int base = lua_gettop(L_);
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "searchers");
  // After package.preload and the loaders added before this one.
  auto position = static_cast<lua_Integer>(1 + loaders_.size());
  for (auto i = static_cast<lua_Integer>(luaL_len(L_, -1)); i >= position; --i) {
    lua_rawgeti(L_, -1, i);
    lua_rawseti(L_, -2, i + 1);
  }
  lua_pushlightuserdata(L_, this);
  lua_pushinteger(L_, static_cast<lua_Integer>(loaders_.size() - 1));
  lua_pushcclosure(L_, &Vm::Searcher, 2);
  lua_rawseti(L_, -2, position);
  lua_settop(L_, base);
}

void Vm::Tick() {
  SHELL_ASSERT_MAIN_THREAD();
  detail::FlushReleases(*machine_);
  lua_gc(L_, LUA_GCSTEP, 0);
  ++ticks_;
}

Value Vm::Global(const std::string& name) const {
  lua_getglobal(L_, name.c_str());
  Value v(L_, -1);
  lua_pop(L_, 1);
  return v;
}

void Vm::SetDeadline(double seconds) {
  auto& watchdog = machine_->watchdog;
  watchdog.seconds = seconds;
  char text[96];
  std::snprintf(text, sizeof text, "script stopped: ran past its deadline of %g s", seconds);
  watchdog.message = text;
  watchdog.deadline = detail::Now(watchdog) +
                      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void Vm::ClearDeadline() {
  machine_->watchdog.deadline.reset();
}

bool Vm::DeadlinePassed() const {
  const auto& watchdog = machine_->watchdog;
  return watchdog.deadline && detail::Now(watchdog) >= *watchdog.deadline;
}

void Vm::SetClock(std::function<Clock::time_point()> now) {
  machine_->watchdog.now = std::move(now);
}

void Vm::RequestStop() noexcept {
  detail::stopRequested.store(true, std::memory_order_relaxed);
}

void Vm::ClearStopRequest() noexcept {
  detail::stopRequested.store(false, std::memory_order_relaxed);
}

bool Vm::StopRequested() noexcept {
  return detail::stopRequested.load(std::memory_order_relaxed);
}

size_t Vm::memoryInUse() const {
  return machine_->budget.used;
}

size_t Vm::memoryLimit() const {
  return machine_->budget.limit;
}

void Vm::SetMemoryLimit(size_t bytes) {
  machine_->budget.limit = bytes;
}

MemoryLimitScope::MemoryLimitScope(lua_State* L, bool applies) noexcept {
  detail::MachineShare* share = detail::ShareOf(L);
  if (share == nullptr) return;
  budget_ = &share->budget;
  previous_ = budget_->enforcing;
  // A new outermost run of scripts: earlier refusals say nothing about its errors.
  if (applies && !previous_) budget_->refused = false;
  budget_->enforcing = applies;
}

MemoryLimitScope::~MemoryLimitScope() {
  if (budget_ != nullptr) budget_->enforcing = previous_;
}

VmRef::VmRef(Vm& vm) : machine_(vm.machine_) {}

VmRef::VmRef(const std::shared_ptr<Vm>& vm) : owners_(vm) {
  if (vm) machine_ = vm->machine_;
}

Vm* VmRef::get() const {
  if (machine_ == nullptr || machine_->closed) return nullptr;
  return static_cast<detail::MachineShare&>(*machine_).vm;
}

Vm& VmRef::operator*() const {
  Vm* vm = get();
  if (vm == nullptr) {
    throw Error(machine_ == nullptr ? "no Lua machine: this reference was never given one"
                                    : "the Lua machine this reference points to has been closed");
  }
  return *vm;
}

}  // namespace lua
