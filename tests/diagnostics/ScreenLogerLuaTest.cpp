// Scripts placing the console and setting its fields by the names scenes use.
#include <gtest/gtest.h>

#include "diagnostics/ScreenLoger.h"
#include "diagnostics/ScreenLoger_lua.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

// Drives the on-screen console from a Lua script and checks the outcome from C++. The fixture
// registers the component type and the Lua bindings before a script runs, and sets the
// process-wide log callback and terminal output aside. The script adds the console by name, reads
// its defaults, changes its fields and logs; the test then finds the same component and compares.
class ScreenLogerLuaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScreenLoger::RegisterType();
    previous = engine::Debug::SetLogCallback(nullptr);
    engine::Debug::SetTerminalSink(false);
    testsupport::RegisterEngineCoreLua(vm.State());
    engine::RegisterUiLua(vm.State());
    RegisterScreenLogerLua(vm.State());
  }
  // The engine is torn down first and the saved callback goes back last, so whatever the console
  // did to the callback on its way out is overwritten.
  void TearDown() override {
    EngineTest::TearDown();
    engine::Debug::SetTerminalSink(true);
    engine::Debug::SetLogCallback(previous);
  }

  lua::Vm vm;
  engine::Debug::Callback previous;
};

// The defaults are joined into `before` ahead of the assignments, so the returned text shows the
// untouched values. With a cap of 2 the third message pushes out "one", leaving "two" and the
// warning "three".
TEST_F(ScreenLogerLuaTest, ScriptsSetTheFieldsAndTheConsoleKeepsTheirLog) {
  EXPECT_EQ(testsupport::EvalText(vm, R"(
    local E = Host.Engine
    local console = E.GameObject('Console'):AddComponent('ScreenLoger')
    local before = tostring(console.toggleKey == E.KeyCode.F1) .. ' ' .. tostring(console.shakeToOpen) .. ' ' ..
        console.shakeAcceleration .. ' ' .. tostring(console.restrictLogCount) .. ' ' .. console.maxLogs
    console.toggleKey = E.KeyCode.Space
    console.shakeToOpen = false
    console.shakeAcceleration = 5.5
    console.restrictLogCount = true
    console.maxLogs = 2
    E.Debug.Log('one')
    E.Debug.Log('two')
    E.Debug.LogWarning('three')
    return before
  )"),
            "true true 3.0 false 1000");
  auto console = engine::GameObject::Find("Console")->GetComponent<ScreenLoger>();
  ASSERT_TRUE(console);
  EXPECT_EQ(console->toggleKey, engine::KeyCode::Space);
  EXPECT_FALSE(console->shakeToOpen);
  EXPECT_FLOAT_EQ(console->shakeAcceleration, 5.5f);
  ASSERT_EQ(console->logs().size(), 2u);
  EXPECT_EQ(console->logs()[0].message, "two");
  EXPECT_EQ(console->logs()[1].type, engine::LogType::Warning);
}

}  // namespace
