/*
 * Drives one Lua coroutine a step at a time for the engine. The constructor wraps a function in a
 * new coroutine or keeps the one it is given; each MoveNext resumes it once, and WaitFor turns
 * what it yielded into an engine wait. A normal end, an error or a lost machine sets finished_ and
 * drops the pending token, after which MoveNext returns nothing.
 */
#include "lua/engine/LuaRoutine.h"

#include <lua.hpp>

#include <string>

#include "engine/core/AsyncOperation.h"
#include "lua/Binding.h"

namespace lua {

LuaRoutine::LuaRoutine(lua_State* L, int idx) {
  // Made absolute because lua_newthread pushes a value: -1 would then mean the new thread.
  idx = lua_absindex(L, idx);
  if (lua_type(L, idx) == LUA_TTHREAD) {
    thread_ = Value(L, idx);
  } else if (lua_type(L, idx) == LUA_TFUNCTION) {
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, idx);
    lua_xmove(L, co, 1);
    // The thread must be held here before the pop, or the collector could take it.
    thread_ = Value(L, -1);
    lua_pop(L, 1);
  } else {
    throw detail::Expected("function or coroutine", L, idx);
  }
  pending_.emplace();
}

namespace {

// The wait a yielded value stands for; anything unknown waits a frame.
engine::WaitInstruction WaitFor(lua_State* co, int idx) {
  // Tests the type itself, so a numeric string such as "2" is not taken for seconds.
  if (lua_type(co, idx) == LUA_TNUMBER) return engine::WaitSeconds{lua_tonumber(co, idx)};
  const detail::Box* box = detail::ToBox(co, idx);
  if (box == nullptr) return engine::WaitFrame{};
  if (auto* w = static_cast<LuaWait*>(detail::CastTo(box, &detail::MetaOf<LuaWait>()))) {
    switch (w->kind) {
      case LuaWait::Kind::Seconds:
        return engine::WaitSeconds{w->seconds};
      case LuaWait::Kind::SecondsRealtime:
        return engine::WaitSecondsRealtime{w->seconds};
      case LuaWait::Kind::EndOfFrame:
        return engine::WaitEndOfFrame{};
      case LuaWait::Kind::Until: {
        // Copied because the closure may outlive the yielded wait object.
        Value condition = w->condition;
        return engine::WaitUntil{[condition] { return Call<bool>(condition); }};
      }
    }
  }
  if (auto* op = static_cast<engine::AsyncOperation*>(
          detail::CastTo(box, &detail::MetaOf<engine::AsyncOperation>()))) {
    // Shares the box's ownership while pointing at the operation.
    return engine::WaitFor(std::shared_ptr<engine::AsyncOperation>(box->owner, op));
  }
  if (auto* routine =
          static_cast<engine::Coroutine*>(detail::CastTo(box, &detail::MetaOf<engine::Coroutine>()))) {
    return engine::WaitRoutine{std::shared_ptr<engine::Coroutine>(box->owner, routine)};
  }
  return engine::WaitFrame{};
}

}  // namespace

std::optional<engine::WaitInstruction> LuaRoutine::MoveNext() {
  if (finished_) return std::nullopt;
  lua_State* L = thread_.State();
  if (L == nullptr) {
    finished_ = true;
    pending_.reset();
    return std::nullopt;
  }
  thread_.Push(L);
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  int results = 0;
  int status = lua_resume(co, L, 0, &results);
  if (status == LUA_OK) {
    lua_pop(co, results);
    finished_ = true;
    pending_.reset();
    return std::nullopt;
  }
  if (status != LUA_YIELD) {
    const char* message = lua_tostring(co, -1);
    luaL_traceback(L, co, message ? message : "(error object is not a string)", 0);
    // Copied before the pop, since the characters belong to Lua.
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    // Set before throwing, so a later call does not resume the failed coroutine.
    finished_ = true;
    pending_.reset();
    throw Error("error in a Lua routine: " + text);
  }
  engine::WaitInstruction wait = engine::WaitFrame{};
  if (results > 0) {
    wait = WaitFor(co, lua_gettop(co));
    // Popped only after WaitFor has read them; the next resume expects them gone.
    lua_pop(co, results);
  }
  return wait;
}

}  // namespace lua
