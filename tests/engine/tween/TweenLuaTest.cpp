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

class TweenLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&engine::RegisterTweenLua);
    vm = std::make_unique<lua::Vm>();
    previousLog = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception) exceptions.push_back(message);
        });
    Frame(0);
  }
  void TearDown() override {
    engine::Debug::SetLogCallback(previousLog);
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
  EXPECT_EQ(
      Eval("return shown .. ' ' .. tostring(Host.Engine.Tweens.IsTweening(label)) .. ' ' .. reveal.elapsed"),
      "ab true 0.5");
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

}  // namespace
