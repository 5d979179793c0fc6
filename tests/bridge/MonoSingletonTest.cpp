// The one-instance component base and the runner's scene object.
#include <gtest/gtest.h>

#include "bridge/MonoSingleton.h"
#include "bridge/RunOnMainThread.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

namespace {

class Probe : public Trelvo::Platform::MonoSingleton<Probe> {
 public:
  static constexpr const char* SIMPLE_NAME = "Probe";
  static void Forget() { _instance.reset(); }
};

class MonoSingletonTest : public ::testing::Test {
 protected:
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

}  // namespace
