// Scripts drive the controls through Host.Engine.UI: their members, enumerations and value-changed
// events with the new value.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "engine/ui/Controls_lua.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

// Each test gets a fresh Lua state and a canvas. Engine objects reach the scripts as globals, and
// results come back as text.
class ControlsLua : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    testsupport::AddEngineCoreLua();
    // The registrations are added before the Vm is constructed, so the new state has the UI and
    // control bindings its scripts use.
    lua::Vm::AddRegistration(&RegisterUiLua);
    lua::Vm::AddRegistration(&RegisterControlsLua);
    vm = std::make_unique<lua::Vm>();
    canvas = MakeCanvas();
  }
  void TearDown() override {
    // The script state goes before the engine fixture is torn down, because it has been handed
    // objects that live in that scene.
    vm.reset();
    ControlsTest::TearDown();
  }
  template <typename T>
  void Global(const char* name, const std::shared_ptr<T>& value) {
    // Push leaves the value on top of the Lua stack and lua_setglobal pops it, so the stack ends
    // at the height it began.
    lua::Stack<std::shared_ptr<T>>::Push(vm->State(), value);
    lua_setglobal(vm->State(), name);
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }

  std::unique_ptr<lua::Vm> vm;
  std::shared_ptr<Canvas> canvas;
};

TEST_F(ControlsLua, ListenersGetTheNewValueUntilRemovedByTheirFunction) {
  Global("slider", MakeImage("Slider", canvas, 0, 0, 100, 20)->gameObject()->AddComponent<Slider>());
  Global("toggle", MakeImage("Toggle", canvas, 0, 50, 20, 20)->gameObject()->AddComponent<Toggle>());
  Global("bar", MakeImage("Bar", canvas, 0, 100, 100, 20)->gameObject()->AddComponent<Scrollbar>());
  // With whole numbers on, 3.6 is recorded as 4.0, and 20 is held to the maximum as 10.0. The
  // silent 1 and the 5 set after removal leave no entry. Three steps allow the bar 0, 0.5 and 1,
  // so 0.4 snaps to 0.5. The slider ends at 5 of 10, which is 0.5 normalized.
  EXPECT_EQ(Eval(R"(
    local seen = {}
    local function record(v) seen[#seen + 1] = tostring(v) end
    slider.maxValue = 10
    slider.wholeNumbers = true
    slider.onValueChanged:AddListener(record)
    slider.value = 3.6
    slider:SetValueWithoutNotify(1)
    slider.value = 20
    slider.onValueChanged:RemoveListener(record)
    slider.value = 5
    toggle.onValueChanged:AddListener(record)
    toggle.isOn = true
    bar.numberOfSteps = 3
    bar.onValueChanged:AddListener(record)
    bar.value = 0.4
    return table.concat(seen, ",") .. " " .. slider.value .. " " .. slider.normalizedValue .. " " ..
           bar.onValueChanged:GetListenerCount()
  )"),
            "4.0,10.0,true,0.5 5.0 0.5 1");
}

TEST_F(ControlsLua, ScriptsSetTheScrollViewAndTheToggleGroupByTheirMembers) {
  auto view = MakeImage("View", canvas, 100, 100, 200, 200)->gameObject();
  // The content is 600 high in a 200 high view and starts 400 below the view's bottom edge, so the
  // top edges meet and the position reads 1. Half of the 400 pixels of travel lifts it by 200,
  // from -400 to -200.
  auto content = Place("Content", view->transform(), 0, -400, 200, 600);
  auto scroll = view->AddComponent<ScrollRect>();
  Global("scroll", scroll);
  Global("content", content->transform());
  Global("group", canvas->gameObject()->AddComponent<ToggleGroup>());
  Global("a", MakeImage("a", canvas, 400, 0, 20, 20)->gameObject()->AddComponent<Toggle>());
  Global("b", MakeImage("b", canvas, 450, 0, 20, 20)->gameObject()->AddComponent<Toggle>());
  EXPECT_EQ(Eval(R"(
    scroll.content = content
    scroll.horizontal = false
    scroll.movementType = Host.Engine.UI.ScrollRect.MovementType.Clamped
    local top = scroll.verticalNormalizedPosition
    scroll.verticalNormalizedPosition = 0.5
    return top .. " " .. content.anchoredPosition.y .. " " .. scroll.normalizedPosition.y .. " " ..
           Host.Engine.UI.Slider.Direction.TopToBottom .. " " .. Host.Engine.UI.Scrollbar.Direction.BottomToTop
  )"),
            "1.0 -200.0 0.5 3 2");
  // Turning b on turns a off, so b is the first active toggle. With allowSwitchOff set, the group
  // can then be left with none on.
  EXPECT_EQ(Eval(R"(
    a.group = group
    b.group = group
    a.isOn = true
    b.isOn = true
    local first = group:GetFirstActiveToggle().name
    group.allowSwitchOff = true
    group:SetAllTogglesOff()
    return first .. " " .. tostring(a.isOn) .. " " .. tostring(group:AnyTogglesOn()) .. " " .. #group:ActiveToggles()
  )"),
            "b false false 0");
}
