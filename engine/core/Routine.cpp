// C++ routines: the coroutine handle's ownership and the step source the frame loop resumes.
#include "engine/core/Routine.h"

#include <exception>
#include <utility>

namespace engine {

// Adapts a coroutine to the step interface: ToStep moves the Routine in, and each MoveNext resumes
// the body once and hands back the wait it left in the promise, or nothing at the end. A nested
// routine becomes a wait holding its own step.
class CoroutineStep : public RoutineStep {
 public:
  explicit CoroutineStep(Routine routine) : routine_(std::move(routine)) {}
  std::optional<WaitInstruction> MoveNext() override {
    auto h = routine_.handle_;
    if (!h || h.done()) return std::nullopt;
    // Cleared so that the previous wait cannot be returned twice.
    h.promise().pending.reset();
    h.resume();
    // Checked before done, or a body ended by an exception would look like a normal finish.
    if (h.promise().error) {
      auto error = std::exchange(h.promise().error, nullptr);
      std::rethrow_exception(error);
    }
    if (h.done()) return std::nullopt;
    return std::move(h.promise().pending);
  }

 private:
  Routine routine_;
};

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // Emptying the source leaves one owner to destroy the frame.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::shared_ptr<RoutineStep> Routine::ToStep() && {
  return std::make_shared<CoroutineStep>(std::move(*this));
}

WaitInstruction Routine::promise_type::ToInstruction(Routine nested) {
  return WaitNested{std::move(nested).ToStep()};
}

}  // namespace engine
