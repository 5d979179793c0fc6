// Frame routines: work spread over frames that waits for a frame, game seconds, the end of the frame,
// an asynchronous operation or another routine. A routine is either a C++20 coroutine (Routine) or any
// RoutineStep source (the Lua layer drives Lua coroutines through one). Behaviour::StartCoroutine runs
// it at once up to its first wait; the frame loop resumes it at the routine phase (or the end-of-frame
// phase) of a later pass, on the main thread.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "engine/core/AsyncOperation.h"

namespace engine {

class RoutineStep;
class Coroutine;

// Resume on the next frame.
struct WaitFrame {};
// Resume in the end-of-frame phase (after the GUI pass).
struct WaitEndOfFrame {};
// Resume once `seconds` of scaled game time have passed (never in the same frame).
struct WaitSeconds {
  double seconds = 0;
};
// Like WaitSeconds, in unscaled time.
struct WaitSecondsRealtime {
  double seconds = 0;
};
// Resume once the operation is done. `keep` holds it alive when the waiter owns it.
struct WaitAsync {
  AsyncOperation* operation = nullptr;
  std::shared_ptr<AsyncOperation> keep;
};
// Resume once another started routine has finished (or was stopped).
struct WaitRoutine {
  std::shared_ptr<Coroutine> routine;
};
// Resume at the first routine phase where the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
};
// Run a nested routine to its end, then continue (as a routine yielding another one does).
struct WaitNested {
  std::shared_ptr<RoutineStep> step;
};

using WaitInstruction = std::variant<WaitFrame, WaitEndOfFrame, WaitSeconds, WaitSecondsRealtime, WaitAsync,
                                     WaitRoutine, WaitUntil, WaitNested>;

inline WaitAsync WaitFor(AsyncOperation& op) {
  return {&op, nullptr};
}
inline WaitAsync WaitFor(std::shared_ptr<AsyncOperation> op) {
  AsyncOperation* raw = op.get();
  return {raw, std::move(op)};
}

// A routine as a sequence of steps: each MoveNext runs to the next wait and returns it, or returns
// nothing when the routine has ended. An exception ends the routine and is logged.
class RoutineStep {
 public:
  virtual ~RoutineStep() = default;
  virtual std::optional<WaitInstruction> MoveNext() = 0;
};

// The return type of a C++ routine: `Routine Blink() { for (;;) { ...; co_await WaitSeconds{1}; } }`.
// Awaitable things: every wait instruction above, a shared_ptr<AsyncOperation>, a started
// shared_ptr<Coroutine>, and another Routine (run nested to its end).
class Routine {
 public:
  struct promise_type {
    std::optional<WaitInstruction> pending;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <typename W>
    std::suspend_always await_transform(W&& wait) {
      pending = ToInstruction(std::forward<W>(wait));
      return {};
    }

   private:
    static WaitInstruction ToInstruction(WaitInstruction w) { return w; }
    static WaitInstruction ToInstruction(std::shared_ptr<AsyncOperation> op) {
      return WaitFor(std::move(op));
    }
    static WaitInstruction ToInstruction(std::shared_ptr<Coroutine> c) { return WaitRoutine{std::move(c)}; }
    static WaitInstruction ToInstruction(Routine nested);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Turns the coroutine into a step source (what StartCoroutine runs).
  std::shared_ptr<RoutineStep> ToStep() &&;

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  friend class CoroutineStep;
  std::coroutine_handle<promise_type> handle_;
};

// A started routine, as StartCoroutine returns it: can be stopped and awaited.
class Coroutine {
 public:
  bool isDone() const { return done_; }

 private:
  friend class RoutineScheduler;
  friend struct RoutineState;
  bool done_ = false;
};

}  // namespace engine
