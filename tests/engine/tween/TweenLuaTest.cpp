// Scripts start text tweens with a Lua setter, ease them, and complete or kill them by target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween_lua.h"
#include "engine/tween/Tweens.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

// Runs Lua snippets against the tween bindings and compares what they leave behind as text. A test
// starts its tweens in one DoString, whose globals (label, reveal, seq, log) stay in the VM, then
// moves time on with Frame and reads the state back through Eval. Frames add up within a test, so
// an expected string depends on the steps before it. Exceptions logged while callbacks run are
// collected by the log callback and checked at the end.
class TweenLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::AddEngineCoreLua();
    // Registered before the VM is made, so that the new VM has the tween tables when the first
    // script runs.
    lua::Vm::AddRegistration(&engine::RegisterTweenLua);
    vm = std::make_unique<lua::Vm>();
    previousLog = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception) exceptions.push_back(message);
        });
    // Uses up the clock's first frame, so that a test's first Frame(0.5) counts in full.
    Frame(0);
  }
  void TearDown() override {
    engine::Debug::SetLogCallback(previousLog);
    // The tweens hold Lua functions as setters and callbacks, so they are dropped while the VM is
    // still there.
    engine::Tweens::Clear();
    vm.reset();
    EngineTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
  std::vector<std::string> exceptions;
  engine::Debug::Callback previousLog;
};

TEST_F(TweenLua, TextTweensRevealThroughALuaSetterAndCompleteOrDieByTarget) {
  vm->DoString(R"(
    local T = Host.Engine.Tweens
    label, other = Host.Engine.GameObject('label'), Host.Engine.GameObject('other')
    shown, done = '', 0
    reveal = T.Text(label, function(s) shown = s end, '', 'abcd', 1.0)
    reveal.ease = Host.Engine.Ease.OutQuad
    reveal:SetEase(Host.Engine.Ease.Linear)
    reveal:OnComplete(function() done = done + 1 end)
    killed = T.Text(other, function(s) end, '', 'xy', 1.0)
    killed:OnComplete(function() done = done + 100 end)
  )");
  Frame(0.5);
  // Half of four characters is "ab"; OutQuad would give 0.75 and "abc", so the ease set last is
  // the one in force.
  EXPECT_EQ(
      Eval("return shown .. ' ' .. tostring(Host.Engine.Tweens.IsTweening(label)) .. ' ' .. reveal.elapsed"),
      "ab true 0.5");
  // The two counts are joined as text: one tween killed, one completed. Below, done is 1 and not
  // 101, since a kill skips OnComplete.
  EXPECT_EQ(Eval("return Host.Engine.Tweens.Kill(other) .. Host.Engine.Tweens.Complete(label)"), "11");
  EXPECT_EQ(Eval("return shown .. ' ' .. done .. ' ' .. tostring(reveal.isActive) .. ' ' .. reveal.duration"),
            "abcd 1 false 1.0");
  EXPECT_EQ(Eval("return Host.Engine.Tweens.ActiveCount"), "0");

  // A setter that fails stops its tween with the error logged; the frame goes on.
  vm->DoString("broken = Host.Engine.Tweens.Text(nil, function() error('no label') end, '', 'x', 1)");
  Frame(0.1);
  EXPECT_EQ(Eval("return tostring(broken.isActive)"), "false");
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("no label"), std::string::npos) << exceptions[0];
}

TEST_F(TweenLua, ScriptsBuildSequencesShortcutsAndControlTweens) {
  vm->DoString(R"(
    local E = Host.Engine
    local T = E.Tweens
    box = E.GameObject('box')
    x, log = 0, {}
    local s = T.Sequence()
    s:Append(T.To(function() return x end, function(v) x = v end, 10, 1))
     :Join(box.transform:TweenLocalMove(E.Vector3(0, 4, 0), 1))
     :Insert(0.5, T.Scale(box.transform, 3, 1))
     :AppendCallback(function() log[#log + 1] = 'end' end)
     :SetLoops(2, E.LoopType.Yoyo)
     :SetId('show')
    seq = s
    stepped = T.Float(0, 1, 1, function(v) end):SetEase(E.EaseFactory.StopMotion(4, E.Ease.Linear))
    curve = T.To(function() return 0 end, function(v) curved = v end, 1, 1):SetEase(function(t) return t * t end)
    T.DelayedCall(0.25, function() log[#log + 1] = 'delayed' end)
    params = T.Params():SetLoops(3, E.LoopType.Incremental):SetId('p')
    inc = T.To(function() return 0 end, function(v) counted = v end, 2, 1):SetAs(params)
  )");
  Frame(0.5);
  EXPECT_EQ(Eval("return x .. ' ' .. box.transform.localPosition.y .. ' ' .. curved"), "5.0 2.0 0.25");
  // The inserted scale runs from 0.5 to 1.5 s, making one pass 1.5 s long and two loops 3 s.
  EXPECT_EQ(Eval("return tostring(seq:IsPlaying()) .. ' ' .. seq:Duration() .. ' ' .. seq:Duration(false)"),
            "true 3.0 1.5");
  Frame(1.0);
  EXPECT_EQ(Eval("return x .. ' ' .. box.transform.localScale.x .. ' ' .. table.concat(log, ',')"),
            "10.0 3.0 delayed,end");
  Frame(0.75);
  // At 2.25 s the Yoyo is 0.75 s into its way back: x is 7.5, and the scale, a quarter through its
  // own second, is 1 + 2 * 0.25. The incremental tween has two full loops of 2 behind it plus 0.5.
  EXPECT_EQ(Eval("return x .. ' ' .. box.transform.localScale.x .. ' ' .. counted"), "7.5 1.5 4.5")
      << "on the way back: the sequence is at 0.75 s";
  EXPECT_EQ(Eval("return Host.Engine.Tweens.PauseById('show') .. ' ' .. Host.Engine.Tweens.Kill(box)"), "1 0")
      << "the box's tweens belong to the sequence";
  // Goto moves a paused sequence without starting it again.
  EXPECT_EQ(Eval("seq:Goto(1.5) return x .. ' ' .. tostring(seq:IsPlaying())"), "10.0 false");
  // With true the tween is completed as it is killed, so it ends at 3 loops * 2.
  EXPECT_EQ(Eval("return Host.Engine.Tweens.KillById('p', true) .. ' ' .. counted"), "1 6.0");
  EXPECT_EQ(Eval("return Host.Engine.EaseFactory.Evaluate(Host.Engine.Ease.OutBounce, 0.5)"), "0.765625");
  EXPECT_TRUE(exceptions.empty());
}

}  // namespace
