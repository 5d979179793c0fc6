/*
 * Checks an animator whose controller is built in code from plain states, without clips or
 * transitions. The state's position follows the stepped clock, scaled by the animator's speed, and
 * is read back as a fraction of the state's length. Parameters are a separate store that scripts
 * write and read.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"

using namespace engine;

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame();
    animator = GameObject::Create("face")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(std::make_shared<RuntimeAnimatorController>(
        "face1", std::vector<RuntimeAnimatorController::State>{{"idle", 2.0, true}, {"jump", 0.5, false}},
        "idle"));
  }
  std::shared_ptr<Animator> animator;
};

TEST_F(AnimatorTest, DefaultStateLoopsWithTheClockAtTheAnimatorsSpeed) {
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // 3 s of a 2 s state is 1.5 cycles. At speed 2 the next second counts as 2 s, adding one more
  // cycle.
  Frame(3.0);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5, 1e-9);
  animator->SetSpeed(2);
  Frame(1.0);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5, 1e-9);
}

TEST_F(AnimatorTest, PlayedOneShotStateHoldsAtItsEndAndUnknownStatesAreIgnored) {
  animator->Play("jump");
  // Four times the 0.5 s length has passed, but a state that does not loop stops at 1.
  Frame(2.0);
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("jump"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("jump"));
  EXPECT_DOUBLE_EQ(info.normalizedTime, 1.0);
  // No state has this name, so the call changes nothing and jump stays current.
  animator->Play("fly");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("jump"));
}

TEST_F(AnimatorTest, ParametersKeepWhatScriptsSet) {
  // The controller declares no parameters, yet values can be set and read by name. A bool never
  // set reads false.
  animator->SetBool("open", true);
  animator->SetInteger("face", 7);
  animator->SetFloat("blend", 0.25f);
  animator->SetTrigger("pop");
  EXPECT_TRUE(animator->GetBool("open"));
  EXPECT_FALSE(animator->GetBool("unset"));
  EXPECT_EQ(animator->GetInteger("face"), 7);
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.25f);
  // Reading a trigger this way clears it, so the second call returns false.
  EXPECT_TRUE(animator->ConsumeTrigger("pop"));
  EXPECT_FALSE(animator->ConsumeTrigger("pop"));
}
