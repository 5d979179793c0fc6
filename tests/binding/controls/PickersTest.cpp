// The quantity pickers on real widgets: the number a drag of the scroll bar's handle picks at each
// point of its track, the steps of UpdateNum within 1..totalValue, and the slider's value shown as
// text; each time the same text reaches the text widget and, through the text adapter, the view-model;
// and both as view scripts drive them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/Binding_lua.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/MyTextAdapter.h"
#include "binding/controls/MyScrollBar.h"
#include "binding/controls/MySlider.h"
#include "binding/controls/PickerComponents.h"
#include "binding/controls/Pickers_lua.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Controls_lua.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"
#include "tests/binding/adapters/AdapterFixture.h"

namespace {

using engine::GameObject;

// Builds the pickers on a real canvas and compares what one move does in several places at once:
// the handle, the bar's size, the text widget and the adapter. Bar returns a picker that has had
// its first frame; Outputs supplies the text widget and the adapter, whose texts collect in pushed
// until a script replaces the callback.
class PickersTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    RegisterPickerComponents();
    canvas = MakeCanvas();
  }

  // A text widget and the text adapter that hands what it is shown to the view-model.
  void Outputs(const std::shared_ptr<engine::Component>& parent) {
    text = Place("count", parent, 0, 0, 60, 20)->AddComponent<engine::Text>();
    output = Place("bound", parent, 0, 0, 1, 1)->AddComponent<Morvel::MyTextAdapter>();
    output->SetOnValueChange([this](std::string v) { pushed.push_back(std::move(v)); });
  }

  // A picker of 1..10 on a track 200 wide; started.
  std::shared_ptr<MyScrollBar> Bar() {
    auto go = Place("bar", canvas, 0, 0, 200, 20);
    bar = go->AddComponent<engine::Scrollbar>();
    auto picker = go->AddComponent<MyScrollBar>();
    picker->slidingArea = Place("track", canvas, 0, 0, 200, 20);
    // Placed at 50, away from the x of 1 where the start should put it, so a picker that never
    // positions its handle is noticed.
    picker->point = Place("handle", picker->slidingArea->transform(), 50, 0, 20, 20);
    Outputs(canvas);
    picker->valueText = text;
    picker->output = output;
    picker->totalValue = 10;
    Frame();
    return picker;
  }

  engine::PointerEventData Pointer(float x, float y) {
    engine::PointerEventData data(eventSystem.get());
    data.position = {x, y};
    return data;
  }
  static float HandleX(const MyScrollBar& picker) { return picker.point->transform()->localPosition().x; }

  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<engine::Scrollbar> bar;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<Morvel::MyTextAdapter> output;
  std::vector<std::string> pushed;
};

TEST_F(PickersTest, TheScrollBarStartsWithItsHandleAtOneAndReadsTheTracksWidth) {
  auto picker = Bar();
  EXPECT_EQ(picker->minX(), 1);
  EXPECT_EQ(picker->maxX(), 200);
  EXPECT_EQ(HandleX(*picker), 1);
  for (const char* type : {MyScrollBar::TYPE_NAME, MySlider::TYPE_NAME})
    EXPECT_TRUE(engine::ComponentRegistry::IsRegistered(type)) << type;
}

// The number is the handle's share of the track times totalValue, cut to a whole number and raised
// to at least 1. A handle at 39 gives 39 / 200 x 10 = 1.95 and picks 1; at 41 it gives 2.05 and
// picks 2. At 199 it is still 9.95, so 10 needs the very end.
TEST_F(PickersTest, DraggingTheHandlePicksFromOneAtTheFarLeftToTotalValueAtTheFarRight) {
  struct Case {
    float pointerX;  // the handle was taken 100 to the left of the pointer
    float handleX;
    std::string picked;
  };
  const std::vector<Case> cases = {
      {-400, 1, "1"},  // far left: 1 / 200 of the track still picks 1
      {101, 1, "1"},   {139, 39, "1"},   {141, 41, "2"},   {200, 100, "5"},
      {299, 199, "9"}, {300, 200, "10"}, {900, 200, "10"},  // far right
  };
  auto picker = Bar();
  // The handle is at 1, so this press fixes a distance of 100 that every drag below shares. The
  // cases therefore don't depend on each other's order.
  auto press = Pointer(101, 10);
  picker->OnPointerDown(press);
  for (const auto& c : cases) {
    pushed.clear();
    auto drag = Pointer(c.pointerX, 30);
    picker->OnDrag(drag);
    EXPECT_FLOAT_EQ(HandleX(*picker), c.handleX) << c.pointerX;
    EXPECT_EQ(picker->point->transform()->localPosition().y, 0) << c.pointerX;
    EXPECT_EQ(text->text(), c.picked) << c.pointerX;
    // One text is expected for each drag even when the number has not changed, as when the second
    // case picks 1 again.
    EXPECT_EQ(pushed, std::vector<std::string>{c.picked}) << c.pointerX;
    EXPECT_FLOAT_EQ(bar->size(), c.handleX / 200) << c.pointerX;
  }
}

// The press at 130 is 30 past the handle's 100, so dragging to 150 must leave the handle at 120,
// which picks 120 / 200 x 10 = 6. A handle that jumped to the pointer would stand at 150 and pick
// 7.
TEST_F(PickersTest, ThePressKeepsThePointTheHandleWasTakenByUnderThePointer) {
  auto picker = Bar();
  picker->UpdateNum(5);  // 5: the handle at 100
  auto press = Pointer(130, 10);
  picker->OnPointerDown(press);
  auto drag = Pointer(150, 10);
  picker->OnDrag(drag);
  EXPECT_FLOAT_EQ(HandleX(*picker), 120);
  EXPECT_EQ(text->text(), "6");
}

// The step is added to curValue, the sum is limited, and the handle goes to the number's share of
// the track: 3 - 5 becomes 1, at 1 / 10 x 200 = 20. That differs from the x of 1 at the start,
// though a drag to either place picks 1.
TEST_F(PickersTest, UpdateNumStepsWithinOneToTotalValueAndMovesTheHandleToMatch) {
  struct Case {
    float from;
    int step;
    std::string picked;
    float handleX;
  };
  const std::vector<Case> cases = {
      {3, -5, "1", 20}, {9, +5, "10", 200},  {5, +1, "6", 120},
      {1, -1, "1", 20}, {10, +1, "10", 200}, {0, 0, "1", 20},  // nothing picked yet: 1
  };
  auto picker = Bar();
  for (const auto& c : cases) {
    pushed.clear();
    picker->curValue = c.from;
    picker->UpdateNum(c.step);
    EXPECT_EQ(text->text(), c.picked) << c.from << " " << c.step;
    EXPECT_EQ(pushed, std::vector<std::string>{c.picked}) << c.from << " " << c.step;
    EXPECT_FLOAT_EQ(HandleX(*picker), c.handleX) << c.from << " " << c.step;
    EXPECT_FLOAT_EQ(bar->size(), c.handleX / 200) << c.from << " " << c.step;
  }
}

// The cases share one slider and each continues from the value the last one left: 2.5 + 1 shows
// 3.5, then 3.5 - 2 shows 1.5. Steps of 100 either way stop at 10 and 0.
TEST_F(PickersTest, TheSliderShowsItsValueInShortestFormAndStepsWithinItsRange) {
  auto go = Place("volume", canvas, 0, 0, 200, 20);
  auto slider = go->AddComponent<engine::Slider>();
  slider->SetMaxValue(10);
  slider->SetValue(3);
  auto shown = go->AddComponent<MySlider>();
  shown->slider = slider;
  Outputs(canvas);
  shown->text = text;
  shown->output = output;
  Frame();
  EXPECT_EQ(text->text(), "3");
  EXPECT_EQ(pushed, std::vector<std::string>{"3"});

  struct Case {
    float set;  // the slider moved by the player, or below 0 for none
    int step;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {2.5f, 0, "2.5"}, {-1, 1, "3.5"}, {-1, -2, "1.5"}, {-1, 100, "10"}, {-1, -100, "0"}, {0.25f, 3, "3.25"},
  };
  for (const auto& c : cases) {
    if (c.set >= 0) slider->SetValue(c.set);
    shown->SetValue(c.step);
    EXPECT_EQ(text->text(), c.shown) << c.set << " " << c.step;
    // Only the last text is compared, because moving the slider can hand on a text of its own,
    // such as 0.25 before the step's 3.25.
    EXPECT_EQ(pushed.back(), c.shown) << c.set << " " << c.step;
  }
  // UpdateValue on its own shows again what the slider holds.
  pushed.clear();
  shown->UpdateValue();
  EXPECT_EQ(pushed, std::vector<std::string>{"3.25"});
}

TEST_F(PickersTest, ScriptsStepBothPickersAndHearTheirNumbersThroughTheTextAdapter) {
  auto picker = Bar();
  auto go = Place("volume", canvas, 0, 0, 200, 20);
  auto slider = go->AddComponent<engine::Slider>();
  slider->SetMaxValue(5);
  auto shown = go->AddComponent<MySlider>();
  shown->slider = slider;
  shown->output = picker->output;
  // Starts the slider picker before the script sets its callback, so the value shown at the start
  // is not among those heard.
  Frame();
  lua::Vm vm;
  testsupport::RegisterEngineCoreLua(vm.State());
  engine::RegisterUiLua(vm.State());
  engine::RegisterControlsLua(vm.State());
  RegisterBindingLua(vm.State());
  RegisterAdaptersLua(vm.State());
  RegisterPickersLua(vm.State());
  lua::Stack<std::shared_ptr<MyScrollBar>>::Push(vm.State(), picker);
  lua_setglobal(vm.State(), "bar");
  lua::Stack<std::shared_ptr<MySlider>>::Push(vm.State(), shown);
  lua_setglobal(vm.State(), "volume");
  // With totalValue lowered to 4, the bar picks 1, then 1 + 2 = 3, then 3 + 5 limited to 4. The
  // slider goes to 2, is heard at 3.5 without a SetValue call, and 3.5 + 9 stops at its maximum of
  // 5. Lua prints the float values as 4.0 and 5.0, while the text widget holds a plain 4.
  EXPECT_EQ(testsupport::EvalText(vm, R"(
    local heard = {}
    bar.output.OnValueChange = function(text) heard[#heard + 1] = text end
    bar.totalValue = 4
    bar:UpdateNum(-5)
    bar:UpdateNum(2)
    bar:UpdateNum(5)
    volume:SetValue(2)
    volume.slider.value = 3.5
    volume:SetValue(9)
    return table.concat(heard, ' ') .. ' / ' .. bar.curValue .. ' ' .. bar.valueText.text .. ' ' .. volume.slider.value
  )"),
            "1 3 4 2 3.5 5 / 4.0 4 5.0");
}

}  // namespace
