// The engine's process-wide state behind the object model: the behaviours the frame loop calls, the
// running routines and pending invocations, the frame hooks and the loaded scenes. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

struct RoutineState {
  std::shared_ptr<Coroutine> handle;
  std::weak_ptr<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;
  std::vector<std::shared_ptr<RoutineStep>> stack;
  std::optional<WaitInstruction> wait;
  int64_t yieldFrame = 0;
  uint64_t yieldPass = 0;
  double resumeAt = 0;
  void Finish() {
    handle->done_ = true;
    stack.clear();
    wait.reset();
  }
};

namespace detail {

struct Invocation {
  std::weak_ptr<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;
  std::string method;
  double due = 0;
  double rate = -1;  // < 0: once
  uint64_t pass = 0;
  bool cancelled = false;
};

struct DelayedDestroy {
  std::weak_ptr<Object> target;
  double due = 0;
};

struct Hook {
  int id;
  FramePhase phase;
  std::function<void()> run;
};

struct World {
  std::vector<std::shared_ptr<Behaviour>> behaviours;
  bool needsSort = false;
  bool needsCompact = false;
  bool mayNeedStart = false;                              // a behaviour may be waiting for its Start
  std::vector<std::shared_ptr<Behaviour>> frameSnapshot;  // reused by every frame
  uint64_t nextSequence = 1;

  std::vector<std::shared_ptr<RoutineState>> routines;
  std::vector<std::shared_ptr<Invocation>> invocations;
  std::vector<DelayedDestroy> delayedDestroys;
  uint64_t pass = 0;

  std::vector<Hook> hooks;
  int nextHookId = 1;

  bool inFrame = false;
  bool paused = false;
  int constructing = 0;  // > 0 while a document or copy is being built: activation waits

  std::vector<std::shared_ptr<SceneData>> scenes;  // loaded scenes, the active one included
  std::shared_ptr<SceneData> active;
  std::shared_ptr<SceneData> persistent;  // objects that survive scene loads
  int nextSceneHandle = 1;
  std::function<void()> pendingSceneLoad;
};

World& TheWorld();
// The scene new objects go to (an empty untitled one before any load).
std::shared_ptr<SceneData> ActiveSceneData();
// Inserts a behaviour into the frame loop's list (kept sorted by execution order, then creation).
void RegisterBehaviour(const std::shared_ptr<Behaviour>& behaviour);
// Drops destroyed behaviours and re-sorts after an execution-order change.
void Tidy();
// Runs one routine step: resumes `state` and records its next wait (or finishes it).
void StepRoutine(RoutineState& state);
void StopRoutinesOf(const Behaviour* owner);
void CancelInvocationsOf(const Behaviour* owner, const std::string* method);
// Routine phase (frame, seconds, async waits) and invocations; end-of-frame phase.
void RunRoutinePhase();
void RunEndOfFramePhase();
void RunHooks(FramePhase phase);
// Delivers activation (Awake/OnEnable) or deactivation (OnDisable) to an object's live tree.
void ActivateTree(GameObject& go);
void DeactivateTree(GameObject& go);
void LogCallbackException(const char* where, std::exception_ptr error);
// Calls fn and logs an exception it throws, naming where it came from; the frame goes on.
template <typename F>
void Guard(const char* where, F&& fn) {
  try {
    fn();
  } catch (...) {
    LogCallbackException(where, std::current_exception());
  }
}

}  // namespace detail
}  // namespace engine
