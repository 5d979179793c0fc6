/*
 * Drives routines and timed calls frame by frame and checks when each one resumes, ends or is
 * dropped. The fixture puts one recording behaviour on one object; a test starts routines on it,
 * advances the clock with Frame, then compares logs or counters. A routine runs to its first wait
 * inside StartCoroutine, so counters already stand at 1 before the first frame. Many routines
 * write through references to a test's locals, so those must outlive the routine or the routine
 * must be stopped first.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::Time;

// Records its callbacks in the order they come. A routine given the same log writes between them,
// which shows the phase it resumed in.
class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  int ticks = 0;
  void Tick() { ++ticks; }
  void Update() override { log.push_back("Update"); }
  void LateUpdate() override { log.push_back("LateUpdate"); }
  void OnGUI() override { log.push_back("OnGUI"); }
};

class Routines : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
    // Invoke finds methods by a string, so Tick has to be registered under its name before a test
    // can call it that way.
    engine::Invokables::Register<Host>("Tick", &Host::Tick);
    Frame();  // start the clock at zero
    host->log.clear();
  }
  std::shared_ptr<GameObject> go;
  std::shared_ptr<Host> host;
};

class TestOperation : public engine::AsyncOperation {
 public:
  // Lets a test decide the moment at which the operation completes.
  void Finish() { Complete(); }
};

// Keeps a reference to the caller's vector across its waits, so the vector must live until the
// routine ends.
Routine Marks(std::vector<std::string>& out) {
  out.push_back("start");
  co_await engine::WaitFrame{};
  out.push_back("frame");
  co_await engine::WaitEndOfFrame{};
  out.push_back("end of frame");
  co_await engine::WaitEndOfFrame{};
  out.push_back("next end of frame");
}

TEST_F(Routines, RunToTheFirstWaitAtOnceThenResumeAtTheirPhases) {
  auto& log = host->log;
  host->StartCoroutine(Marks(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // A frame wait resumes after Update and before LateUpdate, an end-of-frame wait after OnGUI. The
  // second end-of-frame wait starts during that last phase and must hold until the next frame's,
  // not run on in the same one.
  Frame();
  EXPECT_EQ(log,
            (std::vector<std::string>{"start", "Update", "frame", "LateUpdate", "OnGUI", "end of frame"}));
  log.clear();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"Update", "LateUpdate", "OnGUI", "next end of frame"}));
}

Routine WaitThenCount(double seconds, int& count) {
  co_await engine::WaitSeconds{seconds};
  ++count;
}

TEST_F(Routines, WaitSecondsCountsScaledGameTime) {
  int count = 0;
  host->StartCoroutine(WaitThenCount(1.0, count));
  Time::SetTimeScale(0.5);
  Frame(1.0);  // 0.5 game seconds
  EXPECT_EQ(count, 0);
  Frame(1.0);  // 1.0
  EXPECT_EQ(count, 1);
  Time::SetTimeScale(0);
  host->StartCoroutine(WaitThenCount(0.1, count));
  Frame(10);
  EXPECT_EQ(count, 1);  // stopped time never passes
  Time::SetTimeScale(1);
  // Game time moves again: 0.05 is short of the 0.1 asked for, and the next frame brings it to
  // 0.15.
  Frame(0.05);
  EXPECT_EQ(count, 1);
  Frame(0.1);
  EXPECT_EQ(count, 2);
}

TEST_F(Routines, ZeroSecondWaitStillWaitsAFrame) {
  int count = 0;
  host->StartCoroutine(WaitThenCount(0, count));
  EXPECT_EQ(count, 0);
  Frame();
  EXPECT_EQ(count, 1);
}

Routine AwaitOperation(std::shared_ptr<TestOperation> op, int& done) {
  co_await std::static_pointer_cast<engine::AsyncOperation>(op);
  ++done;
}

Routine Nested(std::vector<std::string>& out) {
  out.push_back("outer");
  co_await Marks(out);
  out.push_back("outer again");
}

TEST_F(Routines, WaitForAnAsyncOperationAndForNestedRoutines) {
  auto op = std::make_shared<TestOperation>();
  int done = 0;
  host->StartCoroutine(AwaitOperation(op, done));
  Frame();
  Frame();
  EXPECT_EQ(done, 0);
  op->Finish();
  Frame();
  EXPECT_EQ(done, 1);

  std::vector<std::string> out;
  // The inner routine also starts at once, so both first marks are there before a frame has run.
  // Marks needs two frames to reach its last line, and the outer routine goes on in that same
  // second frame.
  auto started = host->StartCoroutine(Nested(out));
  EXPECT_EQ(out, (std::vector<std::string>{"outer", "start"}));
  Frame();
  Frame();
  EXPECT_EQ(out.back(), "outer again");
  EXPECT_TRUE(started->isDone());
}

Routine Forever(int& count) {
  for (;;) {
    ++count;
    co_await engine::WaitFrame{};
  }
}

// Forever counts once when started and once for each frame it is resumed in. Hence 2 after the
// frame with the behaviour disabled, and 1 for the routines whose object was deactivated or
// destroyed before their first frame.
TEST_F(Routines, StopWhenStoppedDeactivatedOrDestroyedButNotWhenDisabled) {
  int a = 0;
  auto routine = host->StartCoroutine(Forever(a));
  host->SetEnabled(false);
  Frame();
  EXPECT_EQ(a, 2);
  host->SetEnabled(true);
  host->StopCoroutine(routine);
  Frame();
  EXPECT_EQ(a, 2);
  EXPECT_TRUE(routine->isDone());

  int b = 0;
  host->StartCoroutine(Forever(b));
  go->SetActive(false);
  Frame();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(host->StartCoroutine(Forever(b)), nullptr);  // inactive objects start nothing
  // Needed for the last part, as an inactive object would refuse the next routine.
  go->SetActive(true);

  int c = 0;
  auto last = host->StartCoroutine(Forever(c));
  GameObject::Destroy(go);
  Frame();
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(last->isDone());
}

// An enumerator-style routine, as the script layer provides them.
class Steps : public engine::RoutineStep {
 public:
  explicit Steps(int n) : left(n) {}
  std::optional<engine::WaitInstruction> MoveNext() override {
    // The test looks at the value before the decrement, so n = 3 gives three waits and the fourth
    // call ends the sequence. steps counts just the calls that gave a wait.
    if (left-- == 0) return std::nullopt;
    ++steps;
    return engine::WaitInstruction{engine::WaitFrame{}};
  }
  int left;
  int steps = 0;
};

TEST_F(Routines, StepSourcesRunLikeCoroutines) {
  auto steps = std::make_shared<Steps>(3);
  auto handle = host->StartCoroutine(steps);
  EXPECT_EQ(steps->steps, 1);
  // The first step ran at the start, two frames bring the count to 3, and the third frame finds
  // the end and marks the handle as done.
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(steps->steps, 3);
  EXPECT_TRUE(handle->isDone());
}

Routine Throws() {
  co_await engine::WaitFrame{};
  throw std::runtime_error("broken routine");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
  auto bad = host->StartCoroutine(Throws());
  int count = 0;
  host->StartCoroutine(Forever(count));
  Frame();
  EXPECT_TRUE(bad->isDone());
  // 1 at the start and 1 in the frame where the other routine threw.
  EXPECT_EQ(count, 2);
}

// Takes the function by value, so the coroutine holds its own copy for use after the wait.
Routine ThrowsAfterAFrame(std::function<void()> fault) {
  co_await engine::WaitFrame{};
  fault();
}

// Whatever a step throws, its routine ends with one exception in the log and the frame goes on: the
// other routines and the behaviours' later callbacks still run.
TEST_F(Routines, AFailingStepIsLoggedOnceAndTheFrameGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* logged;
  };
  const Case cases[] = {
      {"a standard error", [] { throw std::runtime_error("broken step"); }, "routine: broken step"},
      {"not a standard error", [] { throw 7; }, "routine: unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> exceptions;
    auto previous =
        engine::Debug::SetLogCallback([&](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Exception) exceptions.push_back(m);
        });
    auto bad = host->StartCoroutine(ThrowsAfterAFrame(c.fault));
    int count = 0;
    auto other = host->StartCoroutine(Forever(count));
    host->log.clear();
    Frame();
    Frame();
    // The callback refers to the local exceptions vector, so the former one goes back before that
    // vector ends with this pass of the loop.
    engine::Debug::SetLogCallback(previous);
    EXPECT_TRUE(bad->isDone());
    // 1 at the start plus one for each of the two frames.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(exceptions, (std::vector<std::string>{c.logged}));
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "LateUpdate"), 2);
    // Forever writes to count, which ends with this pass of the loop; left running, it would write
    // to a dead variable in the next one.
    host->StopCoroutine(other);
  }
}

// Holds the object by value, so its memory stays valid after Destroy. The second wait is not
// resumed, which leaves after at 1.
Routine DestroysItsOwnObject(std::shared_ptr<GameObject> self, int& after) {
  co_await engine::WaitFrame{};
  GameObject::Destroy(self);
  ++after;  // still running on a live frame after its owner is gone
  co_await engine::WaitFrame{};
  ++after;
}

// Takes the handle by reference because StartCoroutine has not returned it yet when the routine
// starts. The first wait gives the caller time to assign it; reading it earlier would find it
// empty.
Routine StopsItself(Host& host, std::shared_ptr<engine::Coroutine>& self, int& after) {
  co_await engine::WaitFrame{};
  host.StopCoroutine(self);
  ++after;
  co_await engine::WaitFrame{};
  ++after;
}

TEST_F(Routines, ARoutineMayStopItselfOrDestroyItsOwnObject) {
  int stopped = 0;
  std::shared_ptr<engine::Coroutine> self;
  self = host->StartCoroutine(StopsItself(*host, self, stopped));
  Frame();
  Frame();
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(self->isDone());

  int destroyed = 0;
  auto handle = host->StartCoroutine(DestroysItsOwnObject(go, destroyed));
  Frame();
  Frame();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(handle->isDone());
  EXPECT_TRUE(engine::IsNull(go));
}

TEST_F(Routines, InvokeAndInvokeRepeatingCallByNameOnGameTime) {
  host->Invoke("Tick", 1.0);
  EXPECT_TRUE(host->IsInvoking("Tick"));
  Frame(0.5);
  EXPECT_EQ(host->ticks, 0);
  Frame(0.5);
  EXPECT_EQ(host->ticks, 1);
  EXPECT_FALSE(host->IsInvoking());

  // The first call is due at 0.5 and the next a full 1.0 later, at 1.5. So the frames ending at
  // 0.5, 1.0 and 1.5 leave the count at 2, 2 and 3.
  host->InvokeRepeating("Tick", 0.5, 1.0);
  Frame(0.5);
  EXPECT_EQ(host->ticks, 2);
  Frame(0.5);
  EXPECT_EQ(host->ticks, 2);
  Frame(0.5);
  EXPECT_EQ(host->ticks, 3);
  host->CancelInvoke("Tick");
  // Long enough for several repeats, so an unchanged count shows that the cancel took effect.
  Frame(5);
  EXPECT_EQ(host->ticks, 3);
  EXPECT_FALSE(host->IsInvoking("Tick"));
}

TEST_F(Routines, InvokeOfAnUnknownMethodFailsLoudlyAndDestroyCancels) {
  std::vector<std::string> errors;
  auto previous =
      engine::Debug::SetLogCallback([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
      });
  // The unknown name is reported when the call falls due, in the frame, while the zero rate is
  // refused at once. That is why the repeat rate error comes first in the list although its call
  // comes second.
  host->Invoke("Missing", 0);
  host->InvokeRepeating("Tick", 0, 0);  // a zero rate is refused
  Frame();
  engine::Debug::SetLogCallback(previous);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("repeat rate"), std::string::npos);
  EXPECT_NE(errors[1].find("'Missing'"), std::string::npos);

  host->InvokeRepeating("Tick", 0.1, 0.1);
  GameObject::Destroy(go);
  Frame();
  EXPECT_EQ(host->ticks, 0);
}

}  // namespace
