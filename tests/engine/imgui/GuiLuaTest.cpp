// Scripts draw with Host.Engine.GUI and GUILayout from an OnGUI function, read Event.current and
// make their own styles.
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "engine/imgui/GUI_lua.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

namespace {

// Runs Lua scripts in the GUI pass: a test defines a global OnGUI, hooks it up with ScriptOnGui,
// then reads script globals back as text through Eval.
class GuiLua : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The registrations name no Vm, so they are made before the Vm whose scripts rely on them.
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterUiLua);
    lua::Vm::AddRegistration(&RegisterGUILua);
    vm = std::make_unique<lua::Vm>();
  }
  void TearDown() override {
    // The engine goes first because its behaviour holds a Lua function belonging to the Vm.
    GuiTest::TearDown();
    vm.reset();
  }
  // Runs the script's global OnGUI function in the GUI pass.
  void ScriptOnGui() {
    // The function is looked up once, so the script must define it beforehand. The value is taken
    // before the pop, which leaves the stack balanced.
    lua_State* L = vm->State();
    lua_getglobal(L, "OnGUI");
    lua::Value fn(L, -1);
    lua_pop(L, 1);
    OnGui([fn] { lua::Call(fn); });
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(GuiLua, AScriptWindowWithAButtonAndALabelStyle) {
  // State is kept in Lua globals so that it lasts between frames and Eval can read it.
  vm->DoString(R"(
    local E = Host.Engine
    clicks, types = 0, {}
    place = E.Rect(20, 20, 300, 200)
    style = E.GUIStyle()
    style.normal.textColor = E.Color(1, 0, 0, 1)
    style.fontSize = 25
    style.wordWrap = true
    function OnGUI()
      table.insert(types, E.Event.current.type)
      place = E.GUI.Window(5, place, function(id)
        if E.GUI.Button(E.Rect(10, 30, 100, 30), "Press") then clicks = clicks + 1 end
        E.GUI.Label(E.Rect(10, 70, 280, 40), E.GUIContent("styled", "tip"), style)
        E.GUILayout.Label("laid out", "label", E.GUILayout.Width(80))
        E.GUI.DragWindow(E.Rect(0, 0, 10000, 20))
      end, "Script")
    end
  )");
  ScriptOnGui();
  Frame();
  // A frame without input gives two calls: Layout (8), then Repaint (7).
  EXPECT_EQ(Eval("return #types .. ' ' .. types[1] .. ' ' .. types[2]"), "2 8 7");
  bool styled = false;
  for (const auto& t : Commands(GUIDrawCommand::Kind::Text)) {
    if (t.text == "styled") styled = t.fontSize == 25 && t.color == Color::red();
  }
  EXPECT_TRUE(styled);

  // With the window at (20, 20) this is (40, 45) inside it, on the button.
  Press(60, 65);
  Release(60, 65);
  Frame();
  EXPECT_EQ(Eval("return clicks"), "1");
  Press(40, 25);
  Frame();
  Move(90, 35);
  Frame();
  Release(90, 35);
  Frame();
  // The title drag adds (50, 10) to (20, 20).
  EXPECT_EQ(Eval("return place.x .. ',' .. place.y"), "70.0,30.0");
  EXPECT_EQ(Eval("return Host.Engine.EventType.mouseDown .. Host.Engine.EventType.Repaint"), "07");
  EXPECT_EQ(Eval("return tostring(Host.Engine.Event.current)"), "nil");
}

TEST_F(GuiLua, GuiCallsOutsideOnGuiFailByName) {
  std::string message;
  try {
    vm->DoString("Host.Engine.GUI.Button(Host.Engine.Rect(0, 0, 1, 1), 'x')");
  } catch (const std::exception& e) {
    message = e.what();
  }
  // If nothing is thrown the message stays empty and this fails.
  EXPECT_NE(message.find("GUI.Button: GUI functions can only be called from OnGUI"), std::string::npos)
      << message;
}

}  // namespace
