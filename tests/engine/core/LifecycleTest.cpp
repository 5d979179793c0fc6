/*
 * Checks when the engine calls a behaviour's callbacks, from creation through frames to
 * destruction, and what happens when callbacks or posted tasks throw. Recorder components append a
 * line to one shared journal as they are called; a test acts on objects, advances the manual clock
 * with Frame(), and compares the journal with the exact sequence it expects. Because comparisons
 * cover order as well as content, the journal has to be cleared after setup steps whose entries
 * are not under test. Log callbacks installed by a test refer to its local variables and are put
 * back before it ends.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

// Shared by the recorders of every test here; Lifecycle::SetUp empties it so that no entries carry
// over.
std::vector<std::string> journal;

// Records every callback as "<name>.<callback>".
class Recorder : public Behaviour {
 public:
  // AddComponent on an active object runs Awake and OnEnable before it returns, so those two are
  // recorded under this default unless the object is inactive.
  std::string label = "r";
  // Runs after the Update entry is written, so the entry is there even when this throws. Empty
  // means nothing extra to do.
  std::function<void()> onUpdate;
  void Awake() override { journal.push_back(label + ".Awake"); }
  void OnEnable() override { journal.push_back(label + ".OnEnable"); }
  void Start() override { journal.push_back(label + ".Start"); }
  void Update() override {
    journal.push_back(label + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
  void OnGUI() override { journal.push_back(label + ".OnGUI"); }
  void OnApplicationPause(bool p) override { journal.push_back(label + (p ? ".Pause" : ".Resume")); }
  void OnDisable() override { journal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// A separate type with the same behaviour, because execution order is set per registered type name
// and Recorder must keep its own.
class EarlyRecorder : public Recorder {};

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    // The engine is reset first, so anything that reset might record is wiped by the clear.
    EngineTest::SetUp();
    journal.clear();
  }
  // Adds a labelled Recorder to `go`, or to a new object named after the label when `go` is null.
  // It empties the whole journal, including entries of recorders made earlier, so call it before
  // the events under test.
  std::shared_ptr<Recorder> Make(const std::string& label, const std::shared_ptr<GameObject>& go = nullptr) {
    auto target = go ? go : GameObject::Create(label);
    auto r = target->AddComponent<Recorder>();
    r->label = label;
    journal.clear();  // Awake/OnEnable ran before the label was set
    return r;
  }
};

using Journal = std::vector<std::string>;

TEST_F(Lifecycle, CallbacksRunInTheDocumentedOrder) {
  auto go = GameObject::Create("a");
  auto r = go->AddComponent<Recorder>();
  // Start is missing here: it waits for the first frame and then runs once, ahead of Update.
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
  journal.clear();
  Frame();
  EXPECT_EQ(journal, (Journal{"r.Start", "r.Update", "r.LateUpdate", "r.OnGUI"}));
  journal.clear();
  Frame();
  EXPECT_EQ(journal, (Journal{"r.Update", "r.LateUpdate", "r.OnGUI"}));
  journal.clear();
  engine::Engine::SetApplicationPaused(true);
  engine::Engine::SetApplicationPaused(false);
  // Outside a frame the destruction is immediate: both callbacks are in the journal before another
  // frame runs. The handles stay held, yet IsNull reports them as gone.
  GameObject::Destroy(go);
  EXPECT_EQ(journal, (Journal{"r.Pause", "r.Resume", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_TRUE(engine::IsNull(r));
  EXPECT_TRUE(engine::IsNull(go));
  journal.clear();
  Frame();
  EXPECT_TRUE(journal.empty());
}

TEST_F(Lifecycle, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  auto a = Make("a");
  std::shared_ptr<Recorder> b;
  // The check on b limits this to one creation, although the callback runs in both frames.
  a->onUpdate = [&] {
    if (!b) {
      b = a->gameObject()->AddComponent<Recorder>();
      b->label = "b";
    }
  };
  Frame();
  Frame();
  // The new component wakes inside a's Update, still labelled "r", but gets no LateUpdate or OnGUI
  // in that frame. Its Start comes at the beginning of the second frame, before a's Update.
  EXPECT_EQ(journal,
            (Journal{"a.Start", "a.Update", "r.Awake", "r.OnEnable", "a.LateUpdate", "a.OnGUI", "b.Start",
                     "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnGUI", "b.OnGUI"}));
}

TEST_F(Lifecycle, ExecutionOrderRunsLowerFirstThenCreationOrder) {
  engine::ComponentRegistry::Register<Recorder>("Recorder");
  engine::ComponentRegistry::Register<EarlyRecorder>("EarlyRecorder");
  // The early object is created second, so only the -100 can put it ahead of late1.
  engine::ComponentRegistry::SetExecutionOrder("EarlyRecorder", -100);
  auto late1 = Make("late1");
  auto go = GameObject::Create("early");
  auto early = go->AddComponent<EarlyRecorder>();
  early->label = "early";
  auto late2 = Make("late2");
  journal.clear();
  Frame();
  // Six entries cover three Starts and three Updates, which also shows that all Starts finish
  // before the first Update. Later phases are left out.
  EXPECT_EQ(
      std::vector<std::string>(journal.begin(), journal.begin() + 6),
      (Journal{"early.Start", "late1.Start", "late2.Start", "early.Update", "late1.Update", "late2.Update"}));
  // Puts the order back so that the setting does not reach later tests.
  engine::ComponentRegistry::SetExecutionOrder("EarlyRecorder", 0);
}

TEST_F(Lifecycle, DisablingAndDeactivatingDeliverOnDisableOnceAndStopCallbacks) {
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c", parent->transform());
  auto r = Make("c", child);
  Frame();
  journal.clear();

  r->SetEnabled(false);
  // The repeated call changes nothing and must not deliver a second OnDisable.
  r->SetEnabled(false);
  Frame();
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
  journal.clear();

  // Enabling and then deactivating the parent both take effect at once, so by the time the frame
  // runs there is nothing to update. The child's own flag stays true; only its state in the
  // hierarchy changes.
  r->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Frame();
  EXPECT_EQ(journal, (Journal{"c.OnEnable", "c.OnDisable"}));
  journal.clear();

  parent->SetActive(true);
  Frame();
  // There is no second Start: the component had already started in the first frame.
  EXPECT_EQ(journal, (Journal{"c.OnEnable", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeOnFirstActivation) {
  auto go = GameObject::Create("x");
  // Deactivating before AddComponent is what holds Awake back. SetActive(true) then delivers it
  // directly, without needing a frame.
  go->SetActive(false);
  auto r = go->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(journal.empty());
  go->SetActive(true);
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DestroyedHandlesAreNullAndThrowOnUse) {
  auto go = GameObject::Create("gone");
  auto r = go->AddComponent<Recorder>();
  auto t = go->transform();
  // The shared pointers keep the C++ objects in memory, so later calls can throw
  // DestroyedObjectError instead of touching freed memory. Destroying the object takes its
  // components and transform with it.
  GameObject::Destroy(go);
  EXPECT_TRUE(engine::IsNull(go));
  EXPECT_TRUE(engine::IsNull(r));
  EXPECT_TRUE(engine::IsNull(t));
  EXPECT_THROW(go->SetActive(true), engine::DestroyedObjectError);
  EXPECT_THROW(r->gameObject(), engine::DestroyedObjectError);
  EXPECT_THROW(t->SetPosition({1, 2, 3}), engine::DestroyedObjectError);
  try {
    go->transform();
    FAIL();
  } catch (const engine::DestroyedObjectError& e) {
    // The name remains available after destruction, for use in the message.
    EXPECT_NE(std::string(e.what()).find("'gone' has been destroyed"), std::string::npos) << e.what();
  }
  GameObject::Destroy(go);  // destroying twice is harmless
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  auto go = GameObject::Create("keep");
  auto r = go->AddComponent<Recorder>();
  journal.clear();
  GameObject::Destroy(r);
  EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(engine::IsNull(go));
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  GameObject::Destroy(go->transform());  // refused: the object keeps its transform
  EXPECT_FALSE(engine::IsNull(go->transform()));
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  auto go = GameObject::Create("later");
  Frame();  // the first frame starts the clock at zero
  GameObject::Destroy(go, 1.0);
  Frame(0.5);
  EXPECT_FALSE(engine::IsNull(go));
  // 0.5 + 0.6 = 1.1 seconds have now passed since the call, beyond the delay of 1.0; at 0.5 the
  // object was still there.
  Frame(0.6);
  EXPECT_TRUE(engine::IsNull(go));
}

TEST_F(Lifecycle, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> thrower;
    const char* logged;
  };
  const Case cases[] = {
      {"a standard error", [] { throw std::runtime_error("boom"); }, "Update: boom"},
      {"not a standard error", [] { throw 7; }, "Update: unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Make("a");
    // Created after a, so it updates after a. Its Update entry therefore shows that the frame went
    // on past the exception.
    auto b = Make("b");
    a->onUpdate = c.thrower;
    std::vector<std::string> exceptions;
    auto previous = engine::Debug::SetLogCallback(
        [&](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception) exceptions.push_back(message);
        });
    Frame();
    // Restored before the checks, as the callback refers to the local `exceptions`.
    engine::Debug::SetLogCallback(previous);
    EXPECT_EQ(exceptions, (Journal{c.logged}));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.Update"), journal.end());
    // Without this, the first case's a would throw again in the second case and two exceptions
    // would be logged instead of one.
    GameObject::Destroy(a->gameObject());
    GameObject::Destroy(b->gameObject());
  }
}

// A task posted from another subsystem that fails every frame (a retried initialisation, say) costs
// one logged exception per frame: every frame still runs its behaviours to the end.
TEST_F(Lifecycle, FramesGoOnWhilePostedWorkKeepsFailing) {
  auto r = Make("r");
  int failures = 0;
  bool givenUp = false;
  std::function<void()> retry = [&] {
    if (givenUp) return;
    // Posted before the throw, since nothing after it would run. The new task waits for the next
    // frame, which is why three frames give exactly three failures and not an endless loop.
    engine::MainThread::Post(retry);
    ++failures;
    throw std::runtime_error("initialisation failed");
  };
  engine::MainThread::Post(retry);
  std::vector<std::string> exceptions;
  auto previous = engine::Debug::SetLogCallback(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Exception) exceptions.push_back(message);
      });
  for (int i = 0; i < 3; ++i)
    EXPECT_NO_THROW(Frame());
  engine::Debug::SetLogCallback(previous);
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(exceptions, Journal(3, "main-thread task: initialisation failed"));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.OnGUI"), 3);
  // The last frame left one more retry queued, and it refers to this test's locals. Draining now,
  // with the flag set, makes it return quietly while those variables still exist.
  givenUp = true;
  engine::MainThread::Drain();  // the retry posted by the last frame
}

TEST_F(Lifecycle, HooksRunAtTheirPhasesOfTheFrame) {
  auto r = Make("r");
  using engine::Engine;
  using engine::FramePhase;
  int once = 0;
  int onceId = 0;
  // Registration order differs from phase order on purpose of the comparison: the phase alone must
  // decide when a hook runs.
  Engine::AddHook(FramePhase::Render, [&] { journal.push_back("render"); });
  Engine::AddHook(FramePhase::PostGUI, [&] { journal.push_back("postgui"); });
  Engine::AddHook(FramePhase::PreGUI, [&] { journal.push_back("pregui"); });
  Engine::AddHook(FramePhase::Layout, [&] { journal.push_back("layout"); });
  Engine::AddHook(FramePhase::Late, [&] { journal.push_back("late"); });
  Engine::AddHook(FramePhase::Input, [&] { journal.push_back("input"); });
  engine::MainThread::Post([&] { journal.push_back("queue"); });
  // The hook removes itself while its phase is running. It captures onceId by reference because
  // the id is known only after AddHook returns.
  onceId = Engine::AddHook(FramePhase::Input, [&] {
    ++once;
    Engine::RemoveHook(onceId);
  });
  Frame();
  // Posted tasks run after the Input hooks and before Start, and the Late hook follows the
  // behaviours' LateUpdate.
  EXPECT_EQ(journal, (Journal{"input", "queue", "r.Start", "r.Update", "r.LateUpdate", "late", "layout",
                              "pregui", "r.OnGUI", "postgui", "render"}));
  Frame();
  // The second frame would have raised this to 2 if the removal had not held.
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(engine::Engine::InFrame());
}

}  // namespace
