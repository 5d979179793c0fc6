/*
 * Parks a Lua value in the registry under an integer key owned by a shared RefCore; Type and Push
 * fetch it back by that key once they have seen that the machine is still open.
 */
#include "lua/Value.h"

#include <lua.hpp>

#include <stdexcept>

#include "engine/core/MainThread.h"
#include "lua/detail/Machine.h"

namespace lua {
namespace detail {

struct RefCore {
  // Keeps the closed flag and the release queue readable after the Lua state is gone.
  std::shared_ptr<Machine> machine;
  // luaL_unref ignores negative references, so a core destroyed before luaL_ref has run releases
  // nothing.
  int ref = LUA_NOREF;

  ~RefCore() {
    if (machine->closed) return;
    if (engine::MainThread::IsCurrent()) {
      luaL_unref(machine->main, LUA_REGISTRYINDEX, ref);
    } else {
      // The registry may only be touched on the main thread: release at the next maintenance tick.
      std::lock_guard lock(machine->releaseMutex);
      machine->releases.push_back(ref);
    }
  }
};

}  // namespace detail

Value::Value(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return;
  auto machine = detail::MachineOf(L);
  if (!machine) throw std::logic_error("lua::Value needs a state made by lua::Vm");
  // luaL_ref pops what it stores, so it gets a copy and the caller's stack stays as it was.
  lua_pushvalue(L, idx);
  auto core = std::make_shared<detail::RefCore>();
  core->machine = std::move(machine);
  core->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  core_ = std::move(core);
}

int Value::Type() const {
  lua_State* L = State();
  if (L == nullptr) return LUA_TNIL;
  int t = lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
  lua_pop(L, 1);
  return t;
}

void Value::Push(lua_State* L) const {
  if (core_ == nullptr || core_->machine->closed) {
    lua_pushnil(L);
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
}

lua_State* Value::State() const {
  if (core_ == nullptr || core_->machine->closed) return nullptr;
  return core_->machine->main;
}

}  // namespace lua
