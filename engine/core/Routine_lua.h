// Frame routines for scripts: Host.Engine.Coroutine, AsyncOperation, Enumerator, the wait objects
// (WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, WaitUntil), and LuaRoutine, a Lua
// function (or coroutine) run as an engine frame routine. Each step resumes the Lua coroutine; what it
// yields is the wait: nothing for the next frame, a number of game seconds, a wait object, an
// asynchronous operation, or a started routine. A Lua error ends the routine with a lua::Error carrying
// the traceback.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Routine.h"
#include "lua/Pending.h"
#include "lua/Value.h"

struct lua_State;

namespace engine {

// Registers the routine types and wait functions with one machine; add it with
// lua::Vm::AddRegistration.
void RegisterRoutineLua(lua_State* L);

// What scripts yield to wait for something other than a frame.
struct LuaWait {
  enum class Kind { Seconds, SecondsRealtime, EndOfFrame, Until };
  Kind kind = Kind::Seconds;
  double seconds = 0;
  lua::Value condition;
};

class LuaRoutine final : public RoutineStep {
 public:
  // Takes the function or coroutine at `idx` of L's stack.
  LuaRoutine(lua_State* L, int idx);
  std::optional<WaitInstruction> MoveNext() override;
  bool finished() const { return finished_; }

 private:
  lua::Value thread_;
  bool finished_ = false;
  std::optional<lua::Pending::Token> pending_;
};

}  // namespace engine
