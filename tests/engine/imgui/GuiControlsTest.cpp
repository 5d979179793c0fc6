// Rectangle-based controls driven by the synthetic pointer and keyboard: clicks, windows dragged by
// their title, scroll views, toolbars, the events OnGUI sees, and the draw commands of a frame.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "engine/core/Errors.h"
#include "engine/imgui/Event.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUISkin.h"

using namespace engine;

namespace {

using Kind = GUIDrawCommand::Kind;

// One frame's input, queued before the frame runs.
struct Step {
  // Positions are in GUI coordinates, y down from the top-left. Tap is a press and a release at
  // one point within a single frame.
  enum { Press, Move, Release, Tap } what;
  float x = 0, y = 0;
};
using Frames = std::vector<std::vector<Step>>;

class GuiControls : public GuiTest {
 protected:
  // Runs one frame per entry, queueing its input first.
  void Play(const std::vector<Step>& frame) {
    // Steps are queued in order and then share the one Frame below, so input that must span frames
    // needs separate Play calls. An empty list still runs a frame.
    for (const Step& s : frame) {
      switch (s.what) {
        case Step::Press:
          GuiTest::Press(s.x, s.y);
          break;
        case Step::Move:
          GuiTest::Move(s.x, s.y);
          break;
        case Step::Release:
          GuiTest::Release(s.x, s.y);
          break;
        case Step::Tap:
          GuiTest::Press(s.x, s.y);
          GuiTest::Release(s.x, s.y);
          break;
      }
    }
    Frame();
  }
};

TEST_F(GuiControls, AButtonReportsOneClickPerPressAndReleaseOnIt) {
  struct Case {
    const char* name;
    Frames frames;
    int clicks;
  };
  // The button covers x 10 to 110 and y 10 to 40, so (50, 20), (90, 30) and (60, 25) are on it and
  // (300, 300) is off it.
  const Case cases[] = {
      {"press and release in one frame", {{{Step::Tap, 50, 20}}}, 1},
      {"held over frames", {{{Step::Press, 50, 20}}, {}, {}, {{Step::Release, 50, 20}}}, 1},
      {"moved while held, released on it",
       {{{Step::Press, 20, 20}}, {{Step::Move, 90, 30}}, {{Step::Release, 90, 30}}},
       1},
      {"released off it",
       {{{Step::Press, 50, 20}}, {{Step::Move, 300, 300}}, {{Step::Release, 300, 300}}},
       0},
      {"pressed off it, released on it",
       {{{Step::Press, 300, 300}}, {{Step::Move, 50, 20}}, {{Step::Release, 50, 20}}},
       0},
      {"two clicks", {{{Step::Tap, 50, 20}}, {}, {{Step::Tap, 60, 25}}}, 2},
  };
  for (const Case& c : cases) {
    // Each case starts afresh, so a button still held or a script left by the case before cannot
    // add clicks.
    SetUp();
    int clicks = 0;
    OnGui([&] {
      // The function runs for each GUI event, several times a frame, so the count also shows that
      // one click returns true in just one of those calls.
      if (GUI::Button(Rect(10, 10, 100, 30), GUIContent("OK"))) ++clicks;
    });
    Frame();  // starts the behaviour
    for (const auto& frame : c.frames)
      Play(frame);
    // An extra frame without input would expose a click reported late or a second time.
    Play({});
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // OnGUI holds a reference to this iteration's click count, so the engine is torn down before
    // that variable goes out of scope.
    TearDown();
  }
}

TEST_F(GuiControls, AWindowIsDraggedByItsTitleOnly) {
  Rect place(20, 20, 200, 100);
  int clicks = 0;
  OnGui([&] {
    // The returned rectangle goes back in on the next call; without this the window would not keep
    // a drag.
    place = GUI::Window(
        7, place,
        [&](int) {
          if (GUI::Button(Rect(10, 30, 80, 24), GUIContent("Go"))) ++clicks;
          // The strip is in the window's own coordinates: its top 20 pixels, with a width large
          // enough to span any title here.
          GUI::DragWindow(Rect(0, 0, 10000, 20));
        },
        "Console");
  });
  Frame();
  struct Drag {
    const char* name;
    std::vector<Step> input;
    Vector2 expected;  // the window's corner after the frame
  };
  // The rows form one sequence, each starting where the last ended. The press at (30, 25) is 5
  // pixels below the window's top, inside the strip. Moving to (80, 65) adds (50, 40) to the
  // corner, giving (70, 60), and moving to (130, 45) adds (50, -20), giving (120, 40).
  const Drag drags[] = {
      {"press on the title", {{Step::Press, 30, 25}}, {20, 20}},
      {"drag right and down", {{Step::Move, 80, 65}}, {70, 60}},
      {"drag back up", {{Step::Move, 130, 45}}, {120, 40}},
      {"release", {{Step::Release, 130, 45}}, {120, 40}},
      {"move without a press", {{Step::Move, 400, 400}}, {120, 40}},
      // Below the title: the body does not drag.
      {"press in the body", {{Step::Press, 200, 120}}, {120, 40}},
      {"drag the body", {{Step::Move, 260, 200}}, {120, 40}},
      {"release the body", {{Step::Release, 260, 200}}, {120, 40}},
  };
  for (const Drag& d : drags) {
    Play(d.input);
    EXPECT_EQ(place.position(), d.expected) << d.name;
    EXPECT_EQ(place.size(), Vector2(200, 100)) << d.name;
  }
  // Its button moved with it.
  Play({{Step::Tap, 120 + 20, 40 + 40}});
  // With the corner at (120, 40), the tap at (140, 80) is (20, 40) inside the window, within the
  // button's span of (10, 30) to (90, 54).
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(place.position(), Vector2(120, 40));
}

TEST_F(GuiControls, AWindowTakesThePointerFromControlsUnderIt) {
  int under = 0, inside = 0;
  OnGui([&] {
    // This button is called before the window and contains both taps below, so call order alone
    // would give it the first tap too. Only (150, 150) is also in the window, hence one click for
    // each counter.
    if (GUI::Button(Rect(0, 0, 400, 400), GUIContent("under"))) ++under;
    GUI::Window(
        1, Rect(100, 100, 200, 200),
        [&](int) {
          if (GUI::Button(Rect(0, 0, 200, 200), GUIContent("inside"))) ++inside;
        },
        "W");
  });
  Frame();
  Play({{Step::Tap, 150, 150}});
  Play({{Step::Tap, 50, 50}});
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(GuiControls, AScrollViewScrollsByWheelAndDragAndClipsItsContent) {
  Vector2 scroll;
  GUIStyle row;
  row.font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  row.normal->textColor = Color::white();
  auto rowStyle = GUIStyle::Copy(row);
  OnGui([&] {
    // The content is 400 high in a view of 100, so it needs a vertical bar. The 180 width still
    // fits beside that bar, so it needs no horizontal one.
    scroll = GUI::BeginScrollView(Rect(10, 10, 200, 100), scroll, Rect(0, 0, 180, 400));
    for (int i = 0; i < 20; ++i)
      GUI::Label(Rect(0, static_cast<float>(i * 20), 180, 20), GUIContent("row " + std::to_string(i)),
                 rowStyle);
    GUI::EndScrollView();
  });
  Frame();
  // Rows are 20 high, so five fill the view. Row 5 would start exactly at the lower edge and is
  // not drawn.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));

  // Three notches towards the user scroll 60 pixels down.
  InputSimulator::MoveMouse(ToInput(50, 50));
  // The pointer is put over the view first, so the wheel applies to it. A negative y scrolls down,
  // at 20 pixels a notch.
  InputSimulator::Scroll({0, -3});
  Frame();
  EXPECT_EQ(scroll, Vector2(0, 60));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"row 3", "row 4", "row 5", "row 6", "row 7"}));
  // The content is cut to the view less its vertical bar, and the bar is drawn beside it.
  auto clips = Commands(Kind::PushClip);
  // Stops the test here if there is no clip, since clips[0] is read next.
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].rect, Rect(10, 10, 188, 100));
  for (const auto& text : Commands(Kind::Text)) {
    EXPECT_EQ(text.clip, Rect(10, 10, 188, 100)) << text.text;
    // The row number follows the four characters of "row ". Row 3 should sit at 10 + 60 - 60 = 10,
    // the top of the view.
    EXPECT_FLOAT_EQ(text.rect.y, 10 + std::stof(text.text.substr(4)) * 20 - 60) << text.text;
  }
  bool barDrawn = false;
  for (const auto& r : Commands(Kind::Rect))
    barDrawn = barDrawn || r.rect == Rect(198, 10, 12, 100);
  EXPECT_TRUE(barDrawn);

  // Dragging the content up by 50 scrolls 50 further; the end of the content stops it.
  Play({{Step::Press, 100, 90}});
  Play({{Step::Move, 100, 40}});
  EXPECT_EQ(scroll, Vector2(0, 110));
  // Another 440 pixels up would make the scroll 550, but it stops at content height less view
  // height, 400 - 100 = 300. The drag keeps working although the pointer has left the view.
  Play({{Step::Move, 100, -400}});
  EXPECT_EQ(scroll, Vector2(0, 300));
  Play({{Step::Release, 100, -400}});
  EXPECT_EQ(Texts().back(), "row 19");
}

TEST_F(GuiControls, AToolbarSelectsTheButtonClicked) {
  int selected = 0;
  bool changed = false;
  OnGui([&] {
    selected = GUI::Toolbar(Rect(0, 0, 300, 30), selected, {"Info", "Warnings", "Errors"});
    // rawType keeps an event's original kind after it is used, so a click consumed by the toolbar
    // still counts here. The flag gathers over the frame's input events and must be cleared before
    // each click.
    if (Event::current()->rawType() != EventType::Layout && Event::current()->rawType() != EventType::Repaint)
      changed = changed || GUI::changed();
  });
  Frame();
  struct Case {
    float x;
    int selected;
    bool changed;
  };
  // Each button is 100 wide. The selection carries over between rows: 260 hits the button already
  // selected and 400 misses the bar, so neither reports a change.
  const Case clicks[] = {{150, 1, true}, {250, 2, true}, {260, 2, false}, {10, 0, true}, {400, 0, false}};
  for (const Case& c : clicks) {
    changed = false;
    Play({{Step::Tap, c.x, 15}});
    EXPECT_EQ(selected, c.selected) << "click at " << c.x;
    EXPECT_EQ(changed, c.changed) << "click at " << c.x;
  }
  // The selected button is drawn in its "on" state.
  auto rects = Commands(Kind::Rect);
  // The last selection was 0, so the first of the three backgrounds is the "on" one.
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].color, GUISkin::BuiltIn()->button->onNormal->background);
  EXPECT_EQ(rects[1].color, GUISkin::BuiltIn()->button->normal->background);
}

TEST_F(GuiControls, AToggleFlipsOnEachClick) {
  bool on = false;
  OnGui([&] { on = GUI::Toggle(Rect(0, 0, 120, 20), on, GUIContent("Collapse")); });
  Frame();
  std::vector<bool> seen;
  for (int i = 0; i < 3; ++i) {
    Play({{Step::Tap, 30, 10}});
    seen.push_back(on);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(GuiControls, OnGuiSeesALayoutEventBeforeEachEventOfTheFrame) {
  std::vector<std::string> log;
  auto name = [](EventType t) {
    switch (t) {
      case EventType::MouseDown:
        return "down";
      case EventType::MouseUp:
        return "up";
      case EventType::MouseMove:
        return "move";
      case EventType::MouseDrag:
        return "drag";
      case EventType::KeyDown:
        return "key";
      case EventType::KeyUp:
        return "keyup";
      case EventType::ScrollWheel:
        return "wheel";
      case EventType::Repaint:
        return "repaint";
      case EventType::Layout:
        return "layout";
      case EventType::Used:
        return "used";
      default:
        return "other";
    }
  };
  OnGui([&] {
    Event& e = *Event::current();
    // Layout passes are left out of the log. Returning before BeginGroup keeps begin and end
    // paired.
    if (e.rawType() == EventType::Layout) return;
    GUI::BeginGroup(Rect(100, 50, 300, 300));
    std::string entry = name(e.type());
    if (e.isMouse()) entry += fmt::format("@{},{}", e.mousePosition.x, e.mousePosition.y);
    if (e.rawType() == EventType::KeyDown) entry += ":" + e.character;
    log.push_back(entry);
    if (e.rawType() == EventType::MouseDown) e.Use();
    // Use changes type() but not rawType(), so this test still holds after the call above and logs
    // "used".
    if (e.rawType() == EventType::MouseDown) log.push_back(name(e.type()));
    GUI::EndGroup();
  });
  Frame();
  struct Case {
    const char* name;
    std::function<void()> input;
    std::vector<std::string> events;
  };
  // The cases share one engine and run in order: the move is a drag because the press before it is
  // still held. The group starts at (100, 50), so a press at (110, 70) reads as (10, 20).
  const Case cases[] = {
      {"nothing", [] {}, {"repaint"}},
      {"a press, local to the group",
       [] { Press(110, 70); },
       {"move@10,20", "down@10,20", "used", "repaint"}},
      {"a drag", [] { Move(130, 60); }, {"drag@30,10", "repaint"}},
      {"the release", [] { Release(130, 60); }, {"up@30,10", "repaint"}},
      {"a key", [] { InputSimulator::KeyDown(KeyCode::A); }, {"key:a", "repaint"}},
      {"its release", [] { InputSimulator::KeyUp(KeyCode::A); }, {"keyup", "repaint"}},
  };
  for (const Case& c : cases) {
    log.clear();
    c.input();
    Frame();
    EXPECT_EQ(log, c.events) << c.name;
  }
}

TEST_F(GuiControls, AFrameLeavesItsDrawCommandsBackToFront) {
  GUIStyle flat;
  flat.font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  flat.fontSize = 20;
  flat.normal->background = Color(1, 0, 0, 1);
  flat.normal->textColor = Color::white();
  *flat.onNormal = *flat.normal;  // a focused window draws in its "on" state
  flat.alignment = TextAnchor::MiddleCenter;
  auto style = GUIStyle::Copy(flat);
  OnGui([&] {
    GUI::Window(
        3, Rect(500, 0, 100, 50), [&](int) { GUI::Label(Rect(0, 20, 100, 30), GUIContent("w"), style); }, "",
        style);
    // Tints multiply the style's colours: red 1 times 0.5 gives 0.5. The window, called earlier,
    // is expected in its untinted colours.
    GUI::SetBackgroundColor(Color(0.5f, 0.5f, 0.5f, 1));
    GUI::SetContentColor(Color(0, 0, 1, 1));
    GUI::Box(Rect(10, 10, 100, 40), GUIContent("front"), style);
    GUI::SetDepth(1);  // drawn behind what came before it
    // The alpha applies to background and text alike, so both commands of the "back" box expect
    // 0.5.
    GUI::SetColor(Color(1, 1, 1, 0.5f));
    GUI::Box(Rect(0, 0, 50, 20), GUIContent("back"), style);
  });
  Frame();
  const auto& commands = GUIPass::drawCommands();
  // Measuring with the style itself keeps the expected text rectangles independent of the font's
  // metrics.
  float lh = flat.lineHeight();
  float charW = flat.TextWidth("x");
  struct Expected {
    Kind kind;
    Rect rect;
    Color color;
    std::string text;
    int window;
  };
  // Centred text starts half its width left of the middle: "front" has five characters in a box
  // centred on x 60, hence 60 - 2.5 * charW. The box at depth 1 comes first although it was called
  // last.
  const Expected expected[] = {
      {Kind::Rect, Rect(0, 0, 50, 20), Color(0.5f, 0, 0, 0.5f), "", -1},
      {Kind::Text, Rect(25 - 2 * charW, 10 - lh / 2, 4 * charW, lh), Color(0, 0, 1, 0.5f), "back", -1},
      {Kind::Rect, Rect(10, 10, 100, 40), Color(0.5f, 0, 0, 1), "", -1},
      {Kind::Text, Rect(60 - 2.5f * charW, 30 - lh / 2, 5 * charW, lh), Color(0, 0, 1, 1), "front", -1},
      {Kind::PushClip, Rect(500, 0, 100, 50), Color::white(), "", 3},
      {Kind::Rect, Rect(500, 0, 100, 50), Color(1, 0, 0, 1), "", 3},
      {Kind::Rect, Rect(500, 20, 100, 30), Color(1, 0, 0, 1), "", 3},
      {Kind::Text, Rect(550 - 0.5f * charW, 35 - lh / 2, charW, lh), Color::white(), "w", 3},
      {Kind::PopClip, Rect(0, 0, 800, 600), Color::white(), "", 3},
  };
  // The loop indexes expected by the number of commands, so a mismatch must end the test here.
  ASSERT_EQ(commands.size(), std::size(expected));
  for (size_t i = 0; i < commands.size(); ++i) {
    const auto& c = commands[i];
    const auto& e = expected[i];
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_NEAR(c.rect.x, e.rect.x, 1e-3) << i;
    EXPECT_NEAR(c.rect.y, e.rect.y, 1e-3) << i;
    EXPECT_NEAR(c.rect.width, e.rect.width, 1e-3) << i;
    EXPECT_NEAR(c.rect.height, e.rect.height, 1e-3) << i;
    // Colours are compared just for commands that paint; clip commands are checked by rectangle
    // and window.
    if (c.kind == Kind::Rect || c.kind == Kind::Text) {
      EXPECT_EQ(c.color, e.color) << i;
    }
    EXPECT_EQ(c.text, e.text) << i;
    EXPECT_EQ(c.window, e.window) << i;
    if (c.kind == Kind::Text) {
      EXPECT_EQ(c.fontSize, 20) << i;
    }
  }
}

TEST_F(GuiControls, ControlsOutsideTheGuiPassAndUnbalancedGroupsAreReported) {
  // The test body runs outside any GUI pass, so the call must throw.
  EXPECT_THROW(GUI::Button(Rect(0, 0, 10, 10), GUIContent("x")), InvalidOperationException);
  int frames = 0;
  OnGui([&] {
    ++frames;
    GUI::BeginGroup(Rect(10, 10, 100, 100));  // never ended: closed by the pass, logged
  });
  Frame();
  // The second frame runs after one that left its group open.
  Frame();
  EXPECT_GT(frames, 0);
  // The group left open does not shift the next frame's commands.
  EXPECT_EQ(Commands(Kind::PushClip).size(), Commands(Kind::PopClip).size());
}

}  // namespace
