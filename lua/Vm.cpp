#include "lua/Vm.h"

#include <lua.hpp>

#include <algorithm>
#include <stdexcept>

#include "engine/core/MainThread.h"
#include "lua/Error.h"
#include "lua/Stack.h"
#include "lua/detail/Machine.h"

namespace lua {

namespace detail {

struct MachineShare : Machine, std::enable_shared_from_this<MachineShare> {
  Vm* vm = nullptr;
};

namespace {
MachineShare* ShareOf(lua_State* L) {
  return *static_cast<MachineShare**>(lua_getextraspace(L));
}
}  // namespace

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
  L_ = luaL_newstate();
  if (L_ == nullptr) throw std::runtime_error("cannot create the Lua machine: out of memory");
  auto share = std::make_shared<detail::MachineShare>();
  share->main = L_;
  share->vm = this;
  *static_cast<detail::MachineShare**>(lua_getextraspace(L_)) = share.get();
  machine_ = share;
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
  if (lua_pcall(L_, 0, LUA_MULTRET, base + 1) != LUA_OK) {
    std::string message =
        lua_type(L_, -1) == LUA_TSTRING ? lua_tostring(L_, -1) : "(error object is not a string)";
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
