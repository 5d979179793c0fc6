// Frame routines for scripts: the routine types, the wait objects and Lua functions as routines.
#include "engine/core/Routine_lua.h"

#include <lua.hpp>

#include <string>

#include "engine/core/AsyncOperation.h"
#include "lua/Binding.h"
#include "lua/Vm.h"

namespace engine {

// Runs Lua functions and coroutines as engine frame routines and gives scripts the wait objects
// they yield. The constructor keeps a Lua thread in thread_; each MoveNext resumes it once and
// turns the last value it yielded into a WaitInstruction through the file-local WaitFor, until the
// thread returns, fails or loses its Lua state. RegisterRoutineLua must have run on that state
// before scripts can create the LuaWait objects that WaitFor recognises.
LuaRoutine::LuaRoutine(lua_State* L, int idx) {
  // Made absolute because lua_newthread pushes onto this same stack: a relative -1 would then name
  // the new thread, not the function.
  idx = lua_absindex(L, idx);
  if (lua_type(L, idx) == LUA_TTHREAD) {
    thread_ = lua::Value(L, idx);
  } else if (lua_type(L, idx) == LUA_TFUNCTION) {
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, idx);
    lua_xmove(L, co, 1);
    thread_ = lua::Value(L, -1);
    lua_pop(L, 1);
  } else {
    throw lua::detail::Expected("function or coroutine", L, idx);
  }
  pending_.emplace();
}

namespace {

// The wait a yielded value stands for; anything unknown waits a frame.
WaitInstruction WaitFor(lua_State* co, int idx) {
  // Tests the exact type, so yielding 0.5 waits half a second but the string "0.5" is not
  // converted to a number.
  if (lua_type(co, idx) == LUA_TNUMBER) return WaitSeconds{lua_tonumber(co, idx)};
  const lua::detail::Box* box = lua::detail::ToBox(co, idx);
  if (box == nullptr) return WaitFrame{};
  if (auto* w = static_cast<LuaWait*>(lua::detail::CastTo(box, &lua::detail::MetaOf<LuaWait>()))) {
    switch (w->kind) {
      case LuaWait::Kind::Seconds:
        return WaitSeconds{w->seconds};
      case LuaWait::Kind::SecondsRealtime:
        return WaitSecondsRealtime{w->seconds};
      case LuaWait::Kind::EndOfFrame:
        return WaitEndOfFrame{};
      case LuaWait::Kind::Until: {
        lua::Value condition = w->condition;
        return WaitUntil{[condition] { return lua::Call<bool>(condition); }};
      }
    }
  }
  if (auto* op =
          static_cast<AsyncOperation*>(lua::detail::CastTo(box, &lua::detail::MetaOf<AsyncOperation>()))) {
    // Shares ownership with box->owner while pointing at op, so the wait itself holds on to that
    // owner. The call reaches the engine-level WaitFor through argument-dependent lookup, since
    // this function hides it.
    return WaitFor(std::shared_ptr<AsyncOperation>(box->owner, op));
  }
  if (auto* routine = static_cast<Coroutine*>(lua::detail::CastTo(box, &lua::detail::MetaOf<Coroutine>()))) {
    return WaitRoutine{std::shared_ptr<Coroutine>(box->owner, routine)};
  }
  return WaitFrame{};
}

}  // namespace

std::optional<WaitInstruction> LuaRoutine::MoveNext() {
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
  int status;
  {
    lua::MemoryLimitScope limit(co, true);
    status = lua_resume(co, L, 0, &results);
  }
  if (status == LUA_OK) {
    lua_pop(co, results);
    finished_ = true;
    pending_.reset();
    return std::nullopt;
  }
  if (status != LUA_YIELD) {
    const char* message = lua_tostring(co, -1);
    // The failed thread's stack is not unwound by lua_resume, so the traceback can still show
    // where the error arose.
    luaL_traceback(L, co, message ? message : "(error object is not a string)", 0);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    // Set before the throw, so a later MoveNext reports the end instead of resuming a dead thread.
    finished_ = true;
    pending_.reset();
    throw lua::Error("error in a Lua routine: " + text);
  }
  WaitInstruction wait = WaitFrame{};
  if (results > 0) {
    // The top of the stack is the last value yielded: coroutine.yield(1, 2) waits two seconds. The
    // whole batch is then popped, so nothing is left over for the next resume.
    wait = WaitFor(co, lua_gettop(co));
    lua_pop(co, results);
  }
  return wait;
}

void RegisterRoutineLua(lua_State* L) {
  lua::Class<Coroutine>(L, "Engine.Coroutine").ByReference().Property("isDone", &Coroutine::isDone);
  lua::Class<AsyncOperation>(L, "Engine.AsyncOperation")
      .ByReference()
      .Property("isDone", &AsyncOperation::isDone)
      .Property("progress", &AsyncOperation::progress);
  lua::Class<LuaWait>(L, "Engine.YieldInstruction");
  lua::Class<RoutineStep>(L, "Engine.Enumerator").ByReference();
  lua::SetFunction(L, "Engine.WaitForSeconds", [](double s) {
    return LuaWait{LuaWait::Kind::Seconds, s, {}};
  });
  lua::SetFunction(L, "Engine.WaitForSecondsRealtime", [](double s) {
    return LuaWait{LuaWait::Kind::SecondsRealtime, s, {}};
  });
  lua::SetFunction(L, "Engine.WaitForEndOfFrame", []() { return LuaWait{LuaWait::Kind::EndOfFrame, 0, {}}; });
  lua::SetFunction(L, "Engine.WaitUntil", [](lua_State* L) {
    // Checked here so that a wrong argument fails at the script's own call, not later when the
    // condition is first polled.
    if (lua_type(L, 1) != LUA_TFUNCTION) throw lua::detail::Expected("function", L, 1);
    return LuaWait{LuaWait::Kind::Until, 0, lua::Value(L, 1)};
  });
}

}  // namespace engine
