// A component with an enabled switch and the lifecycle callbacks the frame loop calls, in this order
// per component: Awake (once, when its object is first active) → OnEnable → Start (once, before its
// first Update) → Update / LateUpdate / OnGUI every frame → OnApplicationPause(bool) when the
// application pauses or resumes → OnDisable → OnDestroy. Behaviours run in execution order (lower
// first, then creation order). Also frame routines and delayed invocation by method name (the methods
// come from Invokables).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  // Enabling or disabling an awake behaviour of an active object calls OnEnable/OnDisable at once.
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lower runs first. From the type's registered order (ComponentRegistry::SetExecutionOrder).
  int executionOrder() const { return executionOrder_; }

  // Starts a routine: runs it at once up to its first wait. Fails (logs, returns null) on an inactive
  // object. Routines stop when the object is deactivated or destroyed, not when only disabled.
  std::shared_ptr<Coroutine> StartCoroutine(Routine routine);
  std::shared_ptr<Coroutine> StartCoroutine(std::shared_ptr<RoutineStep> step);
  void StopCoroutine(const std::shared_ptr<Coroutine>& routine);
  void StopAllCoroutines();

  // Calls the method registered under `methodName` after `delay` game seconds.
  void Invoke(const std::string& methodName, double delay);
  // Calls it after `delay`, then every `repeatRate` seconds (at most once per frame) until cancelled.
  void InvokeRepeating(const std::string& methodName, double delay, double repeatRate);
  // Cancels every pending invocation of this behaviour, or those of one method.
  void CancelInvoke();
  void CancelInvoke(const std::string& methodName);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& methodName) const;
  // Calls a method by name; false (and an error in the log) when the type has no such invokable.
  // Script-driven behaviours override this to call their script's functions.
  virtual bool InvokeMethod(const std::string& methodName);

  void Transfer(Fields& fields) override;

  // The lifecycle callbacks; see the banner for their order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  void EngineActivate() override;
  void EngineDeactivate() override;
  void EngineDestroy() override;

 private:
  friend class Engine;
  friend struct BehaviourAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  int executionOrder_ = 0;
  uint64_t sequence_ = 0;
};

}  // namespace engine
