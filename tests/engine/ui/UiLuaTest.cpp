// Scripts drive buttons, the event system and input through Host.Engine.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

class UiLua : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterUiLua);
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    vm.reset();
    UiTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(UiLua, ScriptListenersAreAddedAndRemovedByFunction) {
  auto button = MakeButton("ok", MakeCanvas(), 0, 0, 100, 100);
  lua_State* L = vm->State();
  lua::Stack<std::shared_ptr<Button>>::Push(L, button);
  lua_setglobal(L, "button");
  vm->DoString(R"(
    clicks = 0
    function count() clicks = clicks + 1 end
    function other() clicks = clicks + 100 end
    button.onClick:AddListener(count)
    button.onClick:AddListener(other)
    button.onClick:RemoveListener(other)
  )");
  InputSimulator::MouseDown(0, {50, 50});
  Frame();
  EXPECT_EQ(Eval("return tostring(Host.Engine.Input.GetMouseButtonDown(0)) .. ' ' .. "
                 "Host.Engine.EventSystems.EventSystem.current.currentSelectedGameObject.name"),
            "true ok");
  InputSimulator::MouseUp(0, {50, 50});
  Frame();
  EXPECT_EQ(Eval("return clicks"), "1");
  EXPECT_EQ(Eval("button.onClick:RemoveAllListeners() return button.onClick:GetListenerCount()"), "0");
  EXPECT_EQ(Eval("return Host.Engine.KeyCode.Escape"), "27");
}

TEST_F(UiLua, AScriptScalesItsCanvasWithTheScreen) {
  auto canvas = MakeCanvas("hud");
  EXPECT_EQ(Eval(R"(
    local UI = Host.Engine.UI
    local scaler = Host.Engine.GameObject.Find("hud"):AddComponent("CanvasScaler")
    scaler.uiScaleMode = UI.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = Host.Engine.Vector2(400, 200)
    scaler.screenMatchMode = UI.CanvasScaler.ScreenMatchMode.Expand
    return scaler.currentScaleFactor)"),
            "2.0");
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "800 x 600 against 400 x 200, the whole reference kept";
}
