// A Lua function (or coroutine) run as an engine frame routine. Each step resumes the Lua coroutine;
// what it yields is the wait: nothing for the next frame, a number of game seconds, or a wait object
// (Host.Engine.WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, WaitUntil), an asynchronous
// operation, or a started routine. A Lua error ends the routine with a lua::Error carrying the traceback.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Routine.h"
#include "lua/Pending.h"
#include "lua/Value.h"

struct lua_State;

namespace lua {

// What scripts yield to wait for something other than a frame.
struct LuaWait {
  enum class Kind { Seconds, SecondsRealtime, EndOfFrame, Until };
  Kind kind = Kind::Seconds;
  double seconds = 0;
  Value condition;
};

class LuaRoutine final : public engine::RoutineStep {
 public:
  // Takes the function or coroutine at `idx` of L's stack.
  LuaRoutine(lua_State* L, int idx);
  std::optional<engine::WaitInstruction> MoveNext() override;
  bool finished() const { return finished_; }

 private:
  Value thread_;
  bool finished_ = false;
  std::optional<Pending::Token> pending_;
};

}  // namespace lua
