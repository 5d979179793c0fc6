// The one-instance component base and the runner's scene object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bridge/MonoSingleton.h"
#include "bridge/RunOnMainThread.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

namespace {

// Checks that a component type built on MonoSingleton has one working instance, and that
// RunOnMainThread, reached through the same Instance() call, runs its registered functions once a
// frame. The stored instance is static and outlasts a scene, so each fixture test begins with a
// reset engine and a forgotten Probe. The first tests follow an instance through creation, lookup,
// duplication and destruction. The later ones put components on inactive objects or disable them,
// and check that callers still get a running instance and that no registered function is lost or
// run twice.
class Probe : public Trelvo::Platform::MonoSingleton<Probe> {
 public:
  // The first test expects this text between the angle brackets of the created object's name.
  static constexpr const char* SIMPLE_NAME = "Probe";
  // Resets only the stored reference and destroys nothing in the scene, so the next Instance()
  // call has to look for a live component or make one.
  static void Forget() { _instance.reset(); }
};

class MonoSingletonTest : public ::testing::Test {
 protected:
  // Forgetting comes after the engine reset, so a component from an earlier test's scene is not
  // still stored when this test first calls Instance().
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Engine::ResetForTests();
    Probe::Forget();
  }
};

TEST_F(MonoSingletonTest, MakesOneNamedObjectThatSurvivesSceneLoads) {
  auto first = Probe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "MonoSingleton<Probe>");
  EXPECT_EQ(first->gameObject()->scene().name(), engine::SceneManager::DontDestroyOnLoadScene().name());
  EXPECT_EQ(Probe::Instance(), first);
}

// Forgetting after `a` is added lets `b` arrive while nothing is stored. Both components are then
// alive, so either is accepted; what matters is that the choice stays the same after a third one
// turns up.
TEST_F(MonoSingletonTest, FindsAnExistingComponentAndALaterOneDestroysItsOwnObject) {
  auto holderA = engine::GameObject::Create("a");
  auto a = holderA->AddComponent<Probe>();
  Probe::Forget();
  auto holderB = engine::GameObject::Create("b");
  auto b = holderB->AddComponent<Probe>();  // a second one while none is stored: it becomes the instance
  auto found = Probe::Instance();
  EXPECT_TRUE(found == a || found == b);
  auto holderC = engine::GameObject::Create("c");
  holderC->AddComponent<Probe>();
  // The local handle is still set here. IsNull reports that the engine destroyed the object behind
  // it.
  EXPECT_TRUE(engine::IsNull(holderC));
  EXPECT_EQ(Probe::Instance(), found);
}

TEST_F(MonoSingletonTest, ADestroyedInstanceIsReplacedOnNextUse) {
  auto first = Probe::Instance();
  engine::GameObject::Destroy(first->gameObject());
  auto second = Probe::Instance();
  EXPECT_NE(second, first);
  EXPECT_FALSE(engine::IsNull(second));
}

// The function returns true when it is finished. Two frames bring calls to 1 and 2, then the
// runner is destroyed. The replacement's first frame brings 3 and returns true, and the second
// must not call it again: a lost function would leave 2, one kept too long would give 4.
TEST_F(MonoSingletonTest, TheRunnerDrainsInTheFrameAndKeepsItsFunctionsAcrossReplacement) {
  auto runner = Trelvo::Platform::RunOnMainThread::Instance();
  EXPECT_EQ(runner->gameObject()->name(), "MonoSingleton<RunOnMainThread>");
  int calls = 0;
  runner->Add(Trelvo::Platform::RunOnMainThread::MakeFunc([&] { return ++calls >= 3; }));
  engine::Engine::RunFrame();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 2);
  engine::GameObject::Destroy(runner->gameObject());
  auto replacement = Trelvo::Platform::RunOnMainThread::Instance();
  engine::Engine::RunFrame();
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 3);
}

// An instance that gets no frame callbacks does not count: Instance() hands out one that does.
TEST_F(MonoSingletonTest, AnInstanceOnAnInactiveObjectOrADisabledOneIsPassedOver) {
  struct Case {
    const char* name;
    // Builds one arrangement in a fresh scene and returns the component that Instance() must not
    // hand out.
    std::function<std::shared_ptr<Probe>()> place;
  };
  const Case cases[] = {
      {"on an object inactive from the start",
       [] {
         auto holder = engine::GameObject::Create("placed");
         holder->SetActive(false);
         return holder->AddComponent<Probe>();
       }},
      {"on an object deactivated after it woke",
       [] {
         auto holder = engine::GameObject::Create("placed");
         auto probe = holder->AddComponent<Probe>();
         holder->SetActive(false);
         return probe;
       }},
      {"under an inactive parent",
       [] {
         auto parent = engine::GameObject::Create("parent");
         parent->SetActive(false);
         // The child is itself active; only its parent is not. Checking the object's own flag
         // alone would miss this case.
         auto child = engine::GameObject::Create("child");
         child->transform()->SetParent(parent->transform());
         return child->AddComponent<Probe>();
       }},
      {"disabled",
       [] {
         auto probe = engine::GameObject::Create("placed")->AddComponent<Probe>();
         probe->SetEnabled(false);
         return probe;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets are repeated for each case, or a working instance made in the previous case
    // would be found and the placed one never considered.
    engine::Engine::ResetForTests();
    Probe::Forget();
    auto placed = c.place();
    auto found = Probe::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, placed);
    EXPECT_TRUE(found->isActiveAndEnabled());
    // A second call must give the same component, so passing over the placed one does not create a
    // new instance each time.
    EXPECT_EQ(Probe::Instance(), found);
  }
}

// A scene may place the runner on an object that is still inactive. Functions registered meanwhile
// run from the next frame on, and keep running once that object activates.
TEST_F(MonoSingletonTest, TheRunnerOnAnInactiveSceneObjectDoesNotSwallowRegistrations) {
  using Trelvo::Platform::RunOnMainThread;
  auto placed = engine::GameObject::Create("Systems");
  placed->SetActive(false);
  placed->AddComponent<RunOnMainThread>();
  int calls = 0;
  auto f = RunOnMainThread::MakeFunc([&] {
    ++calls;
    return false;
  });
  // The placed runner gets no frames yet, so the function has to reach a runner that does; the
  // next frame proves it by raising calls to 1.
  RunOnMainThread::Instance()->Add(f);
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 1);
  placed->SetActive(true);
  engine::Engine::RunFrame();
  EXPECT_EQ(calls, 2);  // run once a frame, not once per runner
  // The function refers to the local `calls`, so it is unregistered before that variable goes out
  // of scope.
  RunOnMainThread::Instance()->Remove(f);
}

// Functions added to a runner component before its first activation are kept when it activates,
// whether it then becomes the process's runner or steps aside for the one already running.
TEST_F(MonoSingletonTest, FunctionsAddedToARunnerBeforeItsActivationAreKept) {
  using Trelvo::Platform::RunOnMainThread;
  for (bool runnerAlready : {false, true}) {
    SCOPED_TRACE(runnerAlready ? "another runner already runs" : "it becomes the runner");
    engine::Engine::ResetForTests();
    // Calling Instance() first makes a running runner, so `early` arrives second and has to give
    // up its place without losing its function.
    if (runnerAlready) RunOnMainThread::Instance();
    auto holder = engine::GameObject::Create("early");
    holder->SetActive(false);
    auto early = holder->AddComponent<RunOnMainThread>();
    int calls = 0;
    auto f = RunOnMainThread::MakeFunc([&] {
      ++calls;
      return false;
    });
    // Goes straight to the component, not through Instance(), which would pass over a runner on an
    // inactive object.
    early->Add(f);
    holder->SetActive(true);
    engine::Engine::RunFrame();
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, 2);
    // Removal goes through Instance() in both cases, so the function must have ended up with the
    // current runner even when `early` stepped aside. The extra frame shows that it is really
    // gone.
    RunOnMainThread::Instance()->Remove(f);
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, 2);
  }
}

}  // namespace
