// Scripts driving the guide mask, the map view, the circular image and the line painter by their
// names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/media/Material.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"
#include "widgets/DrawingComponents.h"
#include "widgets/Drawing_lua.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"
#include "widgets/MapScrollView.h"

namespace {

// Runs Lua snippets against live widgets and then checks the result from the C++ side. SetUp
// registers the component types, which lets scripts add and find components by name, and binds the
// engine core, the UI and the drawing widgets into one Lua state. Globals that a script sets stay
// in that state, so a later Eval in the same test can read what a callback has changed in between.
class DrawingLuaTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDrawingComponents();
    testsupport::RegisterEngineCoreLua(vm.State());
    engine::RegisterUiLua(vm.State());
    RegisterDrawingLua(vm.State());
  }

  std::string Eval(const std::string& code) { return testsupport::EvalText(vm, code); }

  lua::Vm vm;
};

TEST_F(DrawingLuaTest, AScriptOpensTheGuideOverAButtonAndHearsTheTapsThatReachIt) {
  auto canvas = MakeCanvas();
  auto buy = MakeButton("Buy", canvas, 100, 100, 200, 80);
  auto mask = MakeImage("Mask", canvas, 0, 0, 800, 600);
  mask->gameObject()->AddComponent<Guide>();
  mask->gameObject()->AddComponent<EventPermeate>();
  Frame();
  // The point (400, 300) is the middle of the canvas and so converts to (0, 0). The vector parts
  // print as floats and isCircle as an integer, which is why the expected text mixes 0.0 and 0.
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local mask = E.GameObject.Find('Mask')
    local guide = mask:GetComponent('Guide')
    guide.target = E.GameObject.Find('Buy')
    guide.canvas = E.GameObject.Find('Canvas'):GetComponent('Canvas')
    guide.isCircle = 0
    guide:Show()
    tapped = 0
    mask:GetComponent('EventPermeate').OnAction = function() tapped = tapped + 1 end
    local p = guide:WordToCanvasPos(guide.canvas, E.Vector3(400, 300, 0))
    return tostring(p.x) .. ',' .. tostring(p.y) .. ',' .. tostring(guide.isCircle)
  )"),
            "0.0,0.0,0");
  auto guide = mask->GetComponent<Guide>();
  // The button is 200 by 80, and the hole opens at that size plus 50 each way: 250 by 130.
  EXPECT_EQ(guide->material()->GetVector(Guide::RECT), engine::Vector4(250, 130, 0, 0));

  // (200, 140) is the button's centre: 100 + 200 / 2 and 100 + 80 / 2. Press and release get a
  // frame each, so the event system sees a complete tap.
  engine::InputSimulator::MouseDown(0, {200, 140});
  Frame();
  engine::InputSimulator::MouseUp(0, {200, 140});
  Frame();
  // Reads the global that the script's OnAction closure has counted up.
  EXPECT_EQ(Eval("return tostring(tapped)"), "1");
}

TEST_F(DrawingLuaTest, ScriptsSetUpMapsCirclesAndPainters) {
  auto canvas = MakeCanvas();
  Place("Map", canvas, 0, 0, 1000, 1000);
  Place("Hills", canvas, 0, 0, 1000, 300);
  Place("Dial", canvas, 0, 0, 100, 100);
  // A Lua table assigned to Follows becomes the map's list of followers and reads back with Lua's
  // indexes from 1. Friction is not set by the script, so 0.80 is the map's own starting value.
  EXPECT_EQ(Eval(R"(
    local E = Host.Engine
    local map = E.GameObject.Find('Map'):AddComponent('MapScrollView')
    map.Horizontal = true
    map.MaxPos = E.Vector2(100, 0)
    local follow = Host.MapScrollFollow()
    follow.obj = E.GameObject.Find('Hills')
    follow.friction = 0.5
    map.Follows = {follow}
    local dial = E.GameObject.Find('Dial'):AddComponent('CircleImage')
    dial.fill = false
    dial.fillPercent = 0.25
    dial.segements = 40
    local painter = E.GameObject('Painter'):AddComponent('MyDrawLine')
    painter:Enter()
    painter:Paint()
    return tostring(#map.Follows) .. ',' .. tostring(map.Follows[1].friction) .. ',' ..
           tostring(dial.segements) .. ',' .. string.format('%.2f', map.Friction)
  )"),
            "1,0.5,40,0.80");
  auto map = engine::GameObject::Find("Map")->GetComponent<MapScrollView>();
  ASSERT_EQ(map->Follows.size(), 1u);
  EXPECT_EQ(map->Follows[0].obj, engine::GameObject::Find("Hills"));
  // The map and its follower move together once the view starts.
  Frame();
  // The drag is handed straight to the map, without simulated input. A delta of 40 at friction 0.5
  // moves the follower by 20.
  engine::PointerEventData data(eventSystem.get());
  data.delta = {40, 0};
  map->OnBeginDrag(data);
  map->OnDrag(data);
  EXPECT_FLOAT_EQ(
      std::static_pointer_cast<engine::RectTransform>(engine::GameObject::Find("Hills")->transform())
          ->anchoredPosition()
          .x,
      20);
}

}  // namespace
