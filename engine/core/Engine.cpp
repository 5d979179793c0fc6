// The frame loop: its phases, the behaviour list it walks, and the scheduling of frame routines,
// delayed invocations and delayed destroys between them.
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/detail/World.h"

namespace engine {

// Runs each frame as fixed phases over the shared World: input, Start, Update, routines and
// delayed calls, LateUpdate, layout, GUI, rendering, end-of-frame routines, then any pending scene
// load. Behaviours are listed by execution order, and phases walk copies, so callbacks may add or
// destroy while a walk goes on. Stopped routines and cancelled invocations are only marked, then
// erased after the walk. A pass counter keeps work queued during a routine pass out of that pass.
// This accessor gives the loop the private flags and ordering fields of Behaviour.
struct BehaviourAccess {
  static bool Live(const Behaviour& b) { return !b.IsDestroyed() && b.enableCalled_; }
  static bool Started(const Behaviour& b) { return b.started_; }
  static void MarkStarted(Behaviour& b) { b.started_ = true; }
  static uint64_t Sequence(const Behaviour& b) { return b.sequence_; }
  static void SetSequence(Behaviour& b, uint64_t s) { b.sequence_ = s; }
  static void SetOrder(Behaviour& b, int order) { b.executionOrder_ = order; }
};

namespace detail {

World& TheWorld() {
  static World* world = new World();  // outlives static destructors that may still drop objects
  return *world;
}

std::shared_ptr<SceneData> ActiveSceneData() {
  World& w = TheWorld();
  // Made on first use, so callers get a scene even when none has been loaded.
  if (!w.active) {
    w.active = std::make_shared<SceneData>();
    w.active->name = "Untitled";
    w.active->handle = w.nextSceneHandle++;
    w.scenes.push_back(w.active);
  }
  return w.active;
}

void LogCallbackException(const char* where, std::exception_ptr error) {
  Debug::LogException(fmt::format("{}: {}", where, DescribeException(error)));
}

bool ByOrder(const std::shared_ptr<Behaviour>& a, const std::shared_ptr<Behaviour>& b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  // Sequence numbers are handed out in creation order, so equal execution orders run oldest first.
  return BehaviourAccess::Sequence(*a) < BehaviourAccess::Sequence(*b);
}

void Tidy() {
  World& w = TheWorld();
  if (w.needsCompact) {
    std::erase_if(w.behaviours, [](auto& b) { return b->IsDestroyed(); });
    w.needsCompact = false;
  }
  if (w.needsSort) {
    for (auto& b : w.behaviours) {
      Behaviour& each = *b;
      // typeid on a reference gives the object's actual class, so a derived behaviour gets its own
      // order.
      BehaviourAccess::SetOrder(each, ComponentRegistry::ExecutionOrderOf(typeid(each)));
    }
    std::stable_sort(w.behaviours.begin(), w.behaviours.end(), ByOrder);
    w.needsSort = false;
  }
}

namespace {

// The behaviours to call this phase: a snapshot, so callbacks may add or destroy freely.
std::vector<std::shared_ptr<Behaviour>> Snapshot() {
  Tidy();
  // The copy shares ownership, so a behaviour destroyed during the walk stays in memory until the
  // walk ends; callers must still check that it is live.
  return TheWorld().behaviours;
}

bool Eligible(RoutineState& r, bool endOfFrame, uint64_t pass) {
  // wait is empty while a routine is being stepped, and a routine that began its wait in this pass
  // is left for a later one.
  if (!r.wait || r.yieldPass >= pass) return false;
  bool isEnd = std::holds_alternative<WaitEndOfFrame>(*r.wait);
  if (isEnd != endOfFrame) return false;
  return std::visit(
      [&](auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, WaitFrame>) {
          // A routine started in Update reaches the routine phase in the same frame; this test
          // holds it until the next.
          return Time::frameCount() > r.yieldFrame;
        } else if constexpr (std::is_same_v<W, WaitEndOfFrame>) {
          return true;
        } else if constexpr (std::is_same_v<W, WaitSeconds>) {
          // The frame test makes even a wait of 0 seconds last until the next frame.
          return Time::frameCount() > r.yieldFrame && Time::time() >= r.resumeAt;
        } else if constexpr (std::is_same_v<W, WaitSecondsRealtime>) {
          return Time::frameCount() > r.yieldFrame && Time::unscaledTime() >= r.resumeAt;
        } else if constexpr (std::is_same_v<W, WaitAsync>) {
          // No frame test here: an operation that is already done lets the routine go on in the
          // next pass, possibly within the same frame.
          return w.operation == nullptr || w.operation->isDone();
        } else if constexpr (std::is_same_v<W, WaitRoutine>) {
          return !w.routine || w.routine->isDone();
        } else if constexpr (std::is_same_v<W, WaitUntil>) {
          bool ok = true;
          Guard("WaitUntil", [&] { ok = !w.condition || w.condition(); });
          return ok;
        } else {
          return false;  // nested steps are run at once, never waited on
        }
      },
      *r.wait);
}

void RunRoutines(bool endOfFrame) {
  World& w = TheWorld();
  // Both the normal and the end-of-frame pass advance the counter, so it moves twice in a full
  // frame.
  uint64_t pass = ++w.pass;
  auto snapshot = w.routines;
  for (auto& r : snapshot) {
    // A routine stepped earlier in this pass may have stopped this one.
    if (r->handle->isDone()) continue;
    auto owner = r->owner.lock();
    if (IsNull(owner)) {
      r->Finish();
      continue;
    }
    if (Eligible(*r, endOfFrame, pass)) StepRoutine(*r);
  }
  // Erased from the live list, not the copy, so routines that were started and finished during the
  // walk go too.
  std::erase_if(w.routines, [](auto& r) { return r->handle->isDone(); });
}

}  // namespace

void RegisterBehaviour(const std::shared_ptr<Behaviour>& behaviour) {
  World& w = TheWorld();
  // Must precede the search below, because ByOrder compares sequence numbers.
  BehaviourAccess::SetSequence(*behaviour, w.nextSequence++);
  Behaviour& added = *behaviour;
  BehaviourAccess::SetOrder(added, ComponentRegistry::ExecutionOrderOf(typeid(added)));
  // Inserting at the upper bound keeps the list sorted without a full sort and puts a newcomer
  // after its equals.
  auto at = std::upper_bound(w.behaviours.begin(), w.behaviours.end(), behaviour, ByOrder);
  w.behaviours.insert(at, behaviour);
  w.mayNeedStart = true;
}

void StepRoutine(RoutineState& r) {
  World& w = TheWorld();
  if (r.handle->isDone()) return;
  // Cleared before the step runs, so a pass entered meanwhile would not find this routine
  // eligible.
  r.wait.reset();
  while (!r.stack.empty() && !r.handle->isDone()) {
    std::optional<WaitInstruction> next;
    // Held here so a routine that stops itself (or destroys its own object) is freed only once it
    // has suspended, never while it runs.
    std::shared_ptr<RoutineStep> running = r.stack.back();
    try {
      next = running->MoveNext();
    } catch (...) {
      // Whatever a step throws ends its routine only; other routines and the frame go on.
      detail::LogCallbackException("routine", std::current_exception());
      r.Finish();
      return;
    }
    if (r.handle->isDone()) return;  // stopped during its own step
    if (!next) {
      r.stack.pop_back();  // a nested routine ended: its parent goes on at once
      continue;
    }
    if (auto* nested = std::get_if<WaitNested>(&*next)) {
      // The nested step becomes the top of the stack and runs on the next turn of this loop, with
      // no frame in between. A null one is skipped and the parent goes on.
      if (nested->step) r.stack.push_back(nested->step);
      continue;
    }
    r.wait = std::move(*next);
    r.yieldFrame = Time::frameCount();
    r.yieldPass = w.pass;
    // Fixed when the wait begins: 1.5 seconds requested at time 12.0 gives 13.5, and the routine
    // resumes in the first routine phase at or after that.
    if (auto* s = std::get_if<WaitSeconds>(&*r.wait)) r.resumeAt = Time::time() + s->seconds;
    if (auto* s = std::get_if<WaitSecondsRealtime>(&*r.wait)) r.resumeAt = Time::unscaledTime() + s->seconds;
    return;
  }
  // Reached when the outermost step ends, or at once when the routine was started with a null
  // step.
  r.Finish();
}

void StopRoutinesOf(const Behaviour* owner) {
  for (auto& r : TheWorld().routines) {
    // Only finished, not erased, because this may be called from inside a step while the list is
    // in use.
    if (r->ownerKey == owner && !r->handle->isDone()) r->Finish();
  }
}

void CancelInvocationsOf(const Behaviour* owner, const std::string* method) {
  for (auto& inv : TheWorld().invocations) {
    if (inv->ownerKey == owner && (!method || inv->method == *method)) inv->cancelled = true;
  }
}

void RunRoutinePhase() {
  RunRoutines(false);
  World& w = TheWorld();
  // Read after RunRoutines has raised it, so calls queued by those routines carry this number and
  // are held back.
  uint64_t pass = w.pass;
  auto invocations = w.invocations;
  for (auto& inv : invocations) {
    if (inv->cancelled || inv->pass >= pass) continue;
    auto owner = inv->owner.lock();
    if (IsNull(owner)) {
      inv->cancelled = true;
      continue;
    }
    if (Time::time() < inv->due) continue;
    if (inv->rate < 0) {
      // Marked before the call, so inside the method IsInvoking no longer counts this entry, and a
      // new Invoke of the same name stands apart from it.
      inv->cancelled = true;
    } else {
      // Counted from the previous due time, so late frames cause no drift. With due 1.0 and rate
      // 0.5, a frame at 2.2 calls once and sets 1.5; the following frames catch up one call at a
      // time.
      inv->due += inv->rate;
    }
    Guard(inv->method.c_str(), [&] { owner->InvokeMethod(inv->method); });
  }
  std::erase_if(w.invocations, [](auto& inv) { return inv->cancelled; });

  if (!w.delayedDestroys.empty()) {
    std::vector<DelayedDestroy> due;
    std::erase_if(w.delayedDestroys, [&](DelayedDestroy& d) {
      if (d.target.expired()) return true;
      if (Time::time() < d.due) return false;
      // Collected here and destroyed after the erase, since a destroy callback may add to this
      // same list.
      due.push_back(d);
      return true;
    });
    for (auto& d : due)
      GameObject::Destroy(d.target.lock());
  }
}

void RunEndOfFramePhase() {
  RunRoutines(true);
}

void RunHooks(FramePhase phase) {
  // A hook removed during the phase still runs this time, and one added during it waits for the
  // phase's next run.
  auto hooks = TheWorld().hooks;
  for (auto& h : hooks) {
    if (h.phase == phase) Guard("frame hook", h.run);
  }
}

}  // namespace detail

using detail::Guard;
using detail::TheWorld;

namespace {
std::function<void(const std::function<void()>&)>& GuiPass() {
  static auto* pass = new std::function<void(const std::function<void()>&)>();
  return *pass;
}
}  // namespace

void Engine::RunFrame() {
  SHELL_ASSERT_MAIN_THREAD();
  auto& w = TheWorld();
  // Thrown before the flag is touched, so the outer frame's state stays intact.
  if (w.inFrame) throw std::logic_error("RunFrame: already inside a frame; frames do not nest");
  w.inFrame = true;
  struct Leave {
    // Clears the flag on every way out, including an exception.
    ~Leave() { TheWorld().inFrame = false; }
  } leave;

  Time::BeginFrame();
  detail::RunHooks(FramePhase::Input);
  MainThread::PollAndDrain();

  // Start everything not yet started (in execution order), then Update what has started.
  if (w.mayNeedStart) {
    // Lowered before the walk, so a Start that creates or enables another behaviour raises it
    // again for the next frame.
    w.mayNeedStart = false;
    for (auto& b : detail::Snapshot()) {
      if (!BehaviourAccess::Started(*b) && BehaviourAccess::Live(*b)) {
        // Marked first, so a Start that fails is not tried again. Behaviours that are not live
        // stay unmarked and raise the flag when they are enabled.
        BehaviourAccess::MarkStarted(*b);
        Guard("Start", [&] { b->Start(); });
      }
    }
  }
  // One snapshot serves the frame's three passes: behaviours added later have not started, and
  // destroyed or disabled ones are skipped by the liveness check.
  detail::Tidy();
  // Kept in the World so its storage is reused from frame to frame.
  auto& frame = w.frameSnapshot;
  frame = w.behaviours;
  struct Release {
    std::vector<std::shared_ptr<Behaviour>>& v;
    // Drops the references at the end of the frame; otherwise destroyed behaviours would stay in
    // memory until the next one.
    ~Release() { v.clear(); }
  } release{frame};
  for (auto& b : frame) {
    // Tested just before each call, because an earlier Update may have disabled or destroyed this
    // behaviour.
    if (BehaviourAccess::Started(*b) && BehaviourAccess::Live(*b)) Guard("Update", [&] { b->Update(); });
  }

  detail::RunRoutinePhase();

  for (auto& b : frame) {
    if (BehaviourAccess::Started(*b) && BehaviourAccess::Live(*b))
      Guard("LateUpdate", [&] { b->LateUpdate(); });
  }
  detail::RunHooks(FramePhase::Late);

  detail::RunHooks(FramePhase::Layout);

  detail::RunHooks(FramePhase::PreGUI);
  // Refers to this frame's list, so a GUI pass may call it while it runs but must not keep it.
  const std::function<void()> runOnGUI = [&frame] {
    for (auto& b : frame) {
      if (BehaviourAccess::Started(*b) && BehaviourAccess::Live(*b)) Guard("OnGUI", [&] { b->OnGUI(); });
    }
  };
  if (GuiPass()) {
    Guard("GUI pass", [&] { GuiPass()(runOnGUI); });
  } else {
    runOnGUI();
  }
  detail::RunHooks(FramePhase::PostGUI);

  detail::RunHooks(FramePhase::Render);
  detail::RunEndOfFramePhase();

  // Left to the end so that the phases above do not have the scene replaced under them.
  if (w.pendingSceneLoad) {
    auto load = std::move(w.pendingSceneLoad);
    // Emptied before the load runs, so a load requested by it is kept for the next frame. A
    // moved-from function has no guaranteed state, hence the explicit null.
    w.pendingSceneLoad = nullptr;
    Guard("LoadScene", load);
  }
}

bool Engine::InFrame() {
  return TheWorld().inFrame;
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& w = TheWorld();
  int id = w.nextHookId++;
  w.hooks.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  SHELL_ASSERT_MAIN_THREAD();
  std::erase_if(TheWorld().hooks, [id](auto& h) { return h.id == id; });
}

void Engine::SetGuiPass(std::function<void(const std::function<void()>&)> pass) {
  SHELL_ASSERT_MAIN_THREAD();
  GuiPass() = std::move(pass);
}

void Engine::SetApplicationPaused(bool paused) {
  SHELL_ASSERT_MAIN_THREAD();
  auto& w = TheWorld();
  if (w.paused == paused) return;
  // Set before the callbacks, so applicationPaused() already gives the new value inside them.
  w.paused = paused;
  for (auto& b : detail::Snapshot()) {
    if (BehaviourAccess::Live(*b)) Guard("OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  }
}

bool Engine::applicationPaused() {
  return TheWorld().paused;
}

void Engine::NotifyQuit() {
  SHELL_ASSERT_MAIN_THREAD();
  for (auto& b : detail::Snapshot()) {
    // Only liveness is tested, so a behaviour whose Start has not yet run is told as well.
    if (BehaviourAccess::Live(*b)) Guard("OnApplicationQuit", [&] { b->OnApplicationQuit(); });
  }
}

void Engine::DestroyAll() {
  SHELL_ASSERT_MAIN_THREAD();
  auto& w = TheWorld();
  std::vector<std::shared_ptr<detail::SceneData>> scenes = w.scenes;
  if (w.persistent) scenes.push_back(w.persistent);
  for (auto& scene : scenes) {
    // Copied because destroying a root may change the scene's list.
    auto roots = scene->roots;
    for (auto& r : roots)
      GameObject::Destroy(r);
  }
}

void Engine::ResetForTests() {
  MainThread::Adopt();
  auto& w = TheWorld();
  // Comes before the lists are cleared, since the destroy callbacks may still use them.
  DestroyAll();
  for (auto& scene : w.scenes)
    scene->loaded = false;
  if (w.persistent) w.persistent->loaded = false;
  w.behaviours.clear();
  w.routines.clear();
  w.invocations.clear();
  w.delayedDestroys.clear();
  // The id counter is not reset, so an id from before the reset cannot remove a hook added later.
  w.hooks.clear();
  w.scenes.clear();
  w.active.reset();
  w.persistent.reset();
  w.pendingSceneLoad = nullptr;
  w.paused = false;
  w.inFrame = false;
  w.constructing = 0;
  Time::Reset();
  Application::ClearQuit();
}

}  // namespace engine
