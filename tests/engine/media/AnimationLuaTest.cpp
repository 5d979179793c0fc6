// Scripts build key frames, curves and clips under Host.Engine, sample clips onto objects, and
// drive an animator's layers and transitions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animation_lua.h"
#include "engine/media/Animator.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/Media_lua.h"
#include "lua/Binding.h"
#include "lua/Error.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

// Runs script text in a fresh Lua state for each test and compares the text it returns with an
// expected line. Globals set from C++ or by DoString stay in the state, so later scripts of the
// same test can use them.
class AnimationLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterMediaComponents();
    testsupport::AddEngineCoreLua();
    // The registrations come before the Vm is created, so that it starts out with the Host.Engine
    // types the scripts use.
    lua::Vm::AddRegistration(&RegisterMediaLua);
    lua::Vm::AddRegistration(&RegisterAnimationLua);
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    // The Lua state has been handed engine objects, so it goes before the engine fixture is torn
    // down.
    vm.reset();
    EngineTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(AnimationLua, ScriptsBuildCurvesAndClipsAndSampleThem) {
  // AddKey puts (1, 1) between the two keys and returns index 1, making the length 3. The second
  // key at t=1 is refused with -1. The line gives 10 × 0.25 = 2.5. New takes its keys either as
  // separate arguments or as one table, and a curve with a single key reads 3.0 at any time.
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local curve = E.AnimationCurve.New(E.Keyframe.New(0, 0), E.Keyframe.New(2, 4, 2, 2))
    curve.keys[1].outTangent = 99 -- a copy: the curve keeps its keys
    local added = curve:AddKey(1, 1)
    local refused = curve:AddKey(E.Keyframe.New(1, 5))
    curve.postWrapMode = E.WrapMode.Loop
    local line = E.AnimationCurve.Linear(0, 0, 1, 10)
    return table.concat({curve.length, added, refused, line:Evaluate(0.25), #curve.keys,
                         E.AnimationCurve.New({E.Keyframe.New(0, 3)}):Evaluate(5),
                         curve.postWrapMode == E.WrapMode.Loop and "loop" or "?"}, " ")
  )"),
            "3 1 -1 2.5 3 3.0 loop");

  auto target = GameObject::Create("target");
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<GameObject>>::Push(L, target);
  lua_setglobal(L, "target");
  // The eased curve from 0 to 8 over 2 seconds is half way at t=1, so y is 4.0. The clip's length
  // is 3.0 because the event at 3 lies after the last key at 2.
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local clip = E.AnimationClip.New("wave")
    clip:SetCurve("", "Transform", "localPosition.y", E.AnimationCurve.EaseInOut(0, 0, 2, 8))
    local event = E.AnimationEvent.New()
    event.time = 3
    event.functionName = "Done"
    clip:AddEvent(event)
    clip.frameRate = 30
    clip:SampleAnimation(target, 1)
    return clip.length .. " " .. clip.frameRate .. " " .. #clip.events .. " " .. target.transform.localPosition.y
  )"),
            "3.0 30.0 1 4.0");
  // The curve is empty, so even index 0 is out of range. The failure has to reach the caller as a
  // lua::Error.
  EXPECT_THROW(vm->DoString("Host.Engine.AnimationCurve.New():RemoveKey(0)"), lua::Error);
}

TEST_F(AnimationLua, ScriptsDriveAnAnimatorsLayersAndTransitions) {
  auto stage = GameObject::Create("stage");
  auto animator = stage->AddComponent<Animator>();
  // The braces fill name, weight, states, default state and transitions in that order. The
  // transition is appended below, once its fields have been set by name.
  RuntimeAnimatorController::Layer base{
      "Base Layer", 1, {{"idle", 1.0, true}, {"jump", 0.5, false}}, "idle", {}};
  RuntimeAnimatorController::Transition jump;
  jump.from = "idle";
  jump.to = "jump";
  jump.duration = 0.2;
  jump.conditions.push_back({RuntimeAnimatorController::ConditionMode::Greater, "height", 1});
  base.transitions.push_back(jump);
  RuntimeAnimatorController::Layer face{"Face", 0.5f, {{"smile", 1.0, true}}, "", {}};
  animator->SetRuntimeAnimatorController(std::make_shared<RuntimeAnimatorController>(
      "hero", std::vector<RuntimeAnimatorController::Layer>{base, face},
      std::vector<RuntimeAnimatorController::Parameter>{
          {"height", RuntimeAnimatorController::ParameterType::Int}}));
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<GameObject>>::Push(L, stage);
  lua_setglobal(L, "stage");
  // This frame runs while height is still unset, so the condition "greater than 1" does not hold
  // and the animator stays in idle.
  Frame();
  // 2 is greater than 1, so the next frame starts the transition. That frame of 0.1 covers half of
  // the 0.2 fade, which is why both the transition and its next state can still be seen. The
  // global a is used again by the script below.
  vm->DoString("a = stage:GetComponent('Animator') a:SetInteger('height', 2)");
  Frame(0.1);
  // HasState takes either a hash or a plain name. IsName also accepts the state's name with its
  // layer in front, as in "Face.smile".
  EXPECT_EQ(Eval(R"(
    return table.concat({tostring(a:IsInTransition(0)), tostring(a:GetNextAnimatorStateInfo(0):IsName("jump")),
                         a.layerCount, a:GetLayerName(1), a:GetLayerWeight(1),
                         tostring(a:HasState(1, Host.Engine.Animator.StringToHash("smile"))),
                         tostring(a:HasState(0, "jump")), a:GetInteger("height"),
                         tostring(a:GetCurrentAnimatorStateInfo(1):IsName("Face.smile"))}, " ")
  )"),
            "true true 2 Face 0.5 true true 2 true");
}
