// Scripts build forms and layouts through Host.Engine.UI: the members game code reaches for.
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Forms_lua.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

using namespace engine;

// Gives scripts three objects as globals: an empty panel for layouts, and a field and a label that
// cover the same rectangle.
class FormsLua : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterUiLua);
    lua::Vm::AddRegistration(&RegisterFormsLua);
    // The bindings are registered first, so this new state has the form components and their
    // enumerations.
    vm = std::make_unique<lua::Vm>();
    auto canvas = MakeCanvas();
    Global("panel", Place("panel", canvas, 0, 0, 400, 400));
    Global("fieldObject", MakeImage("field", canvas, 500, 100, 200, 40)->gameObject());
    Global("labelObject", Place("label", canvas, 500, 100, 200, 40));
  }
  void TearDown() override {
    // The state has been handed engine objects, so it is released while the scene they belong to
    // still exists.
    vm.reset();
    FormsTest::TearDown();
  }
  void Global(const char* name, const std::shared_ptr<GameObject>& object) {
    lua::Stack<std::shared_ptr<GameObject>>::Push(vm->State(), object);
    lua_setglobal(vm->State(), name);
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(FormsLua, ScriptsLayOutChildrenAndReadTheirSizes) {
  auto panel = GameObject::Find("panel");
  // The 10 by 10 size is only a start: the script finds the rows by name and gives each a
  // preferred size of 50 by 30.
  auto row1 = Place("row1", panel->transform(), 0, 0, 10, 10);
  auto row2 = Place("row2", panel->transform(), 0, 0, 10, 10);
  vm->DoString(R"(
    local UI = Host.Engine.UI
    group = panel:AddComponent("VerticalLayoutGroup")
    group.padding = Host.Engine.RectOffset.New(10, 10, 20, 0)
    group.spacing = 5
    group.childAlignment = Host.Engine.TextAnchor.UpperCenter
    group.childForceExpandWidth = false
    group.childForceExpandHeight = false
    for i = 1, 2 do
      local e = Host.Engine.GameObject.Find("panel/row" .. i):AddComponent("LayoutElement")
      e.preferredWidth = 50
      e.preferredHeight = 30
    end
    UI.LayoutRebuilder.ForceRebuildLayoutImmediate(panel.transform)
    fitter = panel:AddComponent("ContentSizeFitter")
    fitter.verticalFit = UI.ContentSizeFitter.FitMode.PreferredSize
  )");
  // The top is 20 of padding, 30 for the first row and 5 of spacing, which makes 55. Across, the
  // padding leaves 380 of the 400 width, and centring 50 in it gives 10 + (380 - 50) / 2 = 175.
  EXPECT_EQ(BoxOf(row2), (Box{175, 55, 50, 30}));
  // The group's own figure is 20 + 30 + 5 + 30 + 0 = 85, and the utility gives the same for axis
  // 1, the vertical one.
  EXPECT_EQ(Eval("return group.preferredHeight .. ' ' .. "
                 "Host.Engine.UI.LayoutUtility.GetPreferredSize(panel.transform, 1)"),
            "85.0 85.0");
  // The fitter was added after the forced rebuild, so it takes this frame to shrink the panel from
  // 400 to 85.
  Frame();
  EXPECT_EQ(Eval("return panel.transform.rect.height"), "85.0");
  EXPECT_EQ(Eval("return Host.Engine.UI.GridLayoutGroup.Constraint.FixedRowCount .. ' ' .. "
                 "Host.Engine.UI.GridLayoutGroup.Corner.LowerRight"),
            "2 3");
}

TEST_F(FormsLua, ScriptsListenToAnInputFieldAndEditIt) {
  vm->DoString(R"(
    local UI = Host.Engine.UI
    field = fieldObject:AddComponent("InputField")
    field.textComponent = labelObject:AddComponent("Text")
    field.textComponent.raycastTarget = false
    field.characterLimit = 4
    field.contentType = UI.InputField.ContentType.Pin
    seen = {}
    field.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
    field.onSubmit:AddListener(function(v) submitted = v end)
    field.text = "12x345"
  )");
  // The pin type drops the x and the limit cuts 12345 to 1234. The label shows one asterisk per
  // digit, and the whole assignment notifies once.
  EXPECT_EQ(Eval("return field.text .. ' ' .. field.textComponent.text .. ' ' .. #seen"), "1234 **** 1");
  // The click lands in the middle of the field, gives it focus and puts the caret after the fourth
  // digit.
  Click({600, 120});
  EXPECT_EQ(Eval("return tostring(field.isFocused) .. ' ' .. field.caretPosition"), "true 4");
  // Setting the caret first collapses the selection at 1. Moving only the focus end to 3 then
  // selects the characters between, "23". The order matters, as setting the caret afterwards would
  // move both ends.
  vm->DoString("field.caretPosition = 1 field.selectionFocusPosition = 3");
  EXPECT_EQ(Eval("return field.selectedText"), "23");
  // The typed 9 replaces the selected "23", so 1234 becomes 194. The field was at its limit of
  // four, so without a selection there would be no room for it.
  InputSimulator::TypeText("9");
  Frame();
  EXPECT_EQ(Eval("return Host.Engine.Input.inputString"), "9");
  // The field is single line, so Return submits the text and ends the editing instead of adding a
  // line.
  InputSimulator::TapKey(KeyCode::Return);
  Frame();
  EXPECT_EQ(Eval("return submitted .. ' ' .. tostring(field.isFocused) .. ' ' .. tostring(field.multiLine)"),
            "194 false false");
  // Two notifications were recorded, for the assignment and the typed digit. The silent change
  // adds none, so the text 5 and the count 2 join as "52".
  EXPECT_EQ(Eval("field:SetTextWithoutNotify('5') return field.text .. #seen"), "52");
}

TEST_F(FormsLua, ScriptsFillADropdownAndChooseFromIt) {
  auto dropdown = GameObject::Find("field")->AddComponent<Dropdown>();
  // The template hangs from the field's bottom edge at y = 100 and is 90 high, room for exactly
  // three rows of 30.
  auto list = MakeImage("Template", dropdown, 0, -90, 200, 90);
  auto item = Place("Item", list, 0, 60, 200, 30);
  item->AddComponent<Image>();  // no DropdownItem: the row is found from the item text
  auto label = Place("Label", item->transform(), 0, 0, 200, 30)->AddComponent<Text>();
  label->SetRaycastTarget(false);
  auto caption = GameObject::Find("label")->AddComponent<Text>();
  // Options may mix plain strings with OptionData in one table, and each becomes one entry in the
  // order given.
  vm->DoString(R"(
    local UI = Host.Engine.UI
    dropdown = fieldObject:GetComponent("Dropdown")
    dropdown.template = Host.Engine.GameObject.Find("field/Template").transform
    dropdown.itemText = Host.Engine.GameObject.Find("field/Template/Item/Label"):GetComponent("Text")
    dropdown.captionText = labelObject:GetComponent("Text")
    dropdown:AddOptions({"Red", UI.Dropdown.OptionData.New("Green"), "Blue"})
    dropdown.onValueChanged:AddListener(function(v) picked = v end)
    dropdown:Show()
  )");
  EXPECT_EQ(item->GetComponent<DropdownItem>() != nullptr, true)
      << "the object the pointer hits became the row";
  EXPECT_EQ(Eval("return tostring(dropdown:IsExpanded()) .. ' ' .. #dropdown.items .. ' ' .. "
                 "dropdown.options[2].text"),
            "true 3 Green");
  Click({600, 25});  // the third row: rows are 30 high from y = 100 down
  // Indices count from 0 on the value side, so the third row reports 2 to the listener, while
  // Lua's options[2] above is the second entry, Green.
  EXPECT_EQ(Eval("return picked .. ' ' .. dropdown.value .. ' ' .. dropdown.captionText.text .. ' ' .. "
                 "tostring(dropdown:IsExpanded())"),
            "2 2 Blue false");
  // Clearing leaves no options and an empty caption, so only the count 0 remains in the joined
  // text.
  EXPECT_EQ(Eval("dropdown:ClearOptions() return #dropdown.options .. dropdown.captionText.text"), "0");
}
