// Behaviour: the enabled switch, the lifecycle callbacks' delivery as objects activate, deactivate and
// are destroyed, and the behaviour's own routines and delayed invocations.
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/Time.h"
#include "engine/core/detail/World.h"

namespace engine {

using detail::Guard;
using detail::TheWorld;

// Turns activation, enabling and destruction into script callbacks; awoken_ and enableCalled_
// record what has been delivered, so an OnDisable is sent only for an OnEnable that went out. The
// flags change before the callback runs, so one that toggles its own behaviour sees the new state.
// Routines run their first step at once, then wait with the delayed invocations in the shared
// World lists, keyed by this behaviour's address. The frame loop resumes them there and drops the
// ones finished or cancelled here.
Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
  if (IsDestroyed() || !ownerObject()) return false;
  return enabled_ && ownerObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  if (enabled_ == enabled) return;
  SceneChanges::Note();
  enabled_ = enabled;
  // Before Awake, or on an inactive object, only the switch changes; EngineActivate reads it later
  // and delivers OnEnable then.
  if (!awoken_ || !ownerObject() || !ownerObject()->activeInHierarchy()) return;
  if (enabled && !enableCalled_) {
    enableCalled_ = true;
    // RunFrame looks for behaviours to start only while this is set; without it Start would wait
    // until something else raised the flag.
    if (!started_) TheWorld().mayNeedStart = true;
    Guard("OnEnable", [&] { OnEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    Guard("OnDisable", [&] { OnDisable(); });
  }
}

void Behaviour::EngineActivate() {
  if (!awoken_) {
    awoken_ = true;
    Guard("Awake", [&] { Awake(); });
    if (IsDestroyed()) return;
  }
  // Tested afresh because Awake may have disabled the behaviour, deactivated the object, or
  // already caused OnEnable through SetEnabled.
  if (enabled_ && !enableCalled_ && ownerObject() && ownerObject()->activeInHierarchy()) {
    enableCalled_ = true;
    if (!started_) TheWorld().mayNeedStart = true;
    Guard("OnEnable", [&] { OnEnable(); });
  }
}

void Behaviour::EngineDeactivate() {
  if (enableCalled_) {
    enableCalled_ = false;
    Guard("OnDisable", [&] { OnDisable(); });
  }
  // Outside the test above, so the routines of a disabled behaviour end here too.
  StopAllCoroutines();
}

void Behaviour::EngineDestroy() {
  EngineDeactivate();
  CancelInvoke();
  // A behaviour that was not awoken gets no OnDestroy, and clearing the flag first keeps a second
  // call from repeating it.
  if (awoken_) {
    awoken_ = false;
    Guard("OnDestroy", [&] { OnDestroy(); });
  }
  StopAllCoroutines();  // OnDestroy may have started one
  CancelInvoke();
}

std::shared_ptr<Coroutine> Behaviour::StartCoroutine(Routine routine) {
  return StartCoroutine(std::move(routine).ToStep());
}

std::shared_ptr<Coroutine> Behaviour::StartCoroutine(std::shared_ptr<RoutineStep> step) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  if (!ownerObject() || !ownerObject()->activeInHierarchy()) {
    Debug::LogErrorf("StartCoroutine: '{}' is inactive; activate the object before starting a routine",
                     name());
    return nullptr;
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = std::make_shared<Coroutine>();
  state->owner = std::static_pointer_cast<Behaviour>(shared_from_this());
  state->ownerKey = this;
  if (step) state->stack.push_back(std::move(step));
  // Listed before its first step, so StopAllCoroutines called inside that step finds it.
  TheWorld().routines.push_back(state);
  detail::StepRoutine(*state);
  return state->handle;
}

void Behaviour::StopCoroutine(const std::shared_ptr<Coroutine>& routine) {
  if (!routine) return;
  for (auto& r : TheWorld().routines) {
    if (r->handle == routine && r->ownerKey == this) r->Finish();
  }
}

void Behaviour::StopAllCoroutines() {
  detail::StopRoutinesOf(this);
}

void Behaviour::Invoke(const std::string& methodName, double delay) {
  SHELL_ASSERT_MAIN_THREAD();
  CheckAlive();
  auto inv = std::make_shared<detail::Invocation>();
  inv->owner = std::static_pointer_cast<Behaviour>(shared_from_this());
  inv->ownerKey = this;
  inv->method = methodName;
  inv->due = Time::time() + std::max(0.0, delay);
  // RunRoutinePhase skips entries stamped with its own pass, so an Invoke made during that phase
  // waits for a later frame even with delay 0.
  inv->pass = TheWorld().pass;
  TheWorld().invocations.push_back(std::move(inv));
}

void Behaviour::InvokeRepeating(const std::string& methodName, double delay, double repeatRate) {
  // Written as a negation so that NaN is refused too.
  if (!(repeatRate > 1e-5)) {
    Debug::LogErrorf("InvokeRepeating('{}'): the repeat rate must be greater than 0.00001 seconds, got {}",
                     methodName, repeatRate);
    return;
  }
  Invoke(methodName, delay);
  // Invoke has just appended its entry, so back() is that one.
  TheWorld().invocations.back()->rate = repeatRate;
}

void Behaviour::CancelInvoke() {
  detail::CancelInvocationsOf(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& methodName) {
  detail::CancelInvocationsOf(this, &methodName);
}

bool Behaviour::IsInvoking() const {
  for (auto& inv : TheWorld().invocations) {
    // Cancelled entries stay listed until the next routine phase removes them.
    if (inv->ownerKey == this && !inv->cancelled) return true;
  }
  return false;
}

bool Behaviour::IsInvoking(const std::string& methodName) const {
  for (auto& inv : TheWorld().invocations) {
    if (inv->ownerKey == this && !inv->cancelled && inv->method == methodName) return true;
  }
  return false;
}

bool Behaviour::InvokeMethod(const std::string& methodName) {
  if (Invokables::Call(*this, methodName)) return true;
  Debug::LogErrorf("Invoke: {} has no invokable method '{}'; register it with Invokables::Register",
                   TypeName(), methodName);
  return false;
}

}  // namespace engine
