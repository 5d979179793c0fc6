// Free-hand line drawing with the pointer: line slots and their reuse, points placed in the world
// under the pointer, and the single line of MyDrawLine driven by the view's pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/RendererComponents.h"
#include "engine/media/Shader.h"
#include "engine/ui/UiFixture.h"
#include "widgets/DrawLine.h"
#include "widgets/MyDrawLine.h"

namespace {

// Drives DrawLine through simulated pointer input and MyDrawLine through direct handler calls,
// then reads back the line renderers they made. The fixture puts an orthographic main camera ten
// units in front of the origin, so pixel (400, 300) is world (0, 0) and each 100 pixels is one
// unit. Each input helper queues one pointer event and runs one frame, which makes a stroke a
// fixed sequence of frames with a countable number of points. Engine log messages are collected in
// a list through a callback, and the callback that was there before is put back in TearDown.
class DrawLineTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterRendererComponents();
    auto eye = engine::GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    auto camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3;  // 600 pixels over 6 units: 100 pixels per unit
    eye->transform()->SetPosition({0, 0, -10});

    lineTemplate = engine::GameObject::Create("Line");
    auto renderer = lineTemplate->AddComponent<engine::LineRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color")));
    lineTemplate->SetActive(false);
    // The callback captures this fixture, so it must not outlive the test: a later message would
    // write into a destroyed list. The earlier callback is kept for TearDown to restore.
    previousLog = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType) { log.push_back(message); });
  }
  void TearDown() override {
    engine::Debug::SetLogCallback(previousLog);
    UiTest::TearDown();
  }

  void Press(engine::Vector2 at) {
    engine::InputSimulator::MouseDown(0, at);
    Frame();
  }
  void MoveTo(engine::Vector2 at) {
    engine::InputSimulator::MoveMouse(at);
    Frame();
  }
  void Release(engine::Vector2 at) {
    engine::InputSimulator::MouseUp(0, at);
    Frame();
  }

  std::shared_ptr<engine::GameObject> lineTemplate;
  std::vector<std::string> log;
  engine::Debug::Callback previousLog;
};

TEST_F(DrawLineTest, PressesFillTheSlotsAndThenRestartTheOldestLines) {
  auto drawer = engine::GameObject::Create("Drawer")->AddComponent<DrawLine>();
  drawer->obj = lineTemplate;
  Frame();
  ASSERT_EQ(drawer->lines().size(), 5u);

  struct Stroke {
    const char* name;
    int slot;     // the slot the stroke draws into
    int objects;  // line objects under the drawer afterwards
    int points;   // points of that slot's line afterwards
  };
  // Every stroke is a press and two moves.
  const Stroke strokes[] = {
      {"first line", 0, 1, 3},      {"second line", 1, 2, 3},
      {"third line", 2, 3, 3},      {"fourth line", 3, 4, 3},
      {"fifth line", 4, 5, 3},      {"sixth press restarts the first line", 0, 5, 3},
      {"then the second", 1, 5, 3},
  };
  std::vector<std::shared_ptr<engine::LineRenderer>> made;
  std::vector<engine::Color> colours;
  for (const Stroke& s : strokes) {
    Press({400, 300});
    // The press alone leaves exactly one point. For a reused slot this also shows that the three
    // points of the earlier stroke are dropped at the press, not at the first move.
    EXPECT_EQ(drawer->lines()[static_cast<size_t>(s.slot)]->positionCount(), 1) << s.name;
    // Each move shifts the pointer by 100 pixels, one world unit, and runs its own frame, so the
    // count goes from 1 to 3. The release at the last position adds no point.
    MoveTo({500, 300});
    MoveTo({500, 400});
    Release({500, 400});
    EXPECT_EQ(drawer->transform()->childCount(), s.objects) << s.name;
    auto line = drawer->lines()[static_cast<size_t>(s.slot)];
    EXPECT_EQ(line->positionCount(), s.points) << s.name;
    // True only on the first visit to a slot. The table fills slots 0 to 4 in order, so push_back
    // stores each line at the index of its slot; at the sixth stroke made holds 5 entries and slot
    // 0 takes the comparing branch.
    if (made.size() <= static_cast<size_t>(s.slot)) {
      made.push_back(line);
      colours.push_back(line->startColor());
    } else {
      EXPECT_EQ(line, made[static_cast<size_t>(s.slot)]) << s.name << ": the same object is reused";
      EXPECT_EQ(line->startColor(), colours[static_cast<size_t>(s.slot)]) << s.name << " keeps its colours";
    }
  }
  // Points lie in the template's plane under the pointer: the centre of the screen is the origin.
  auto line = drawer->lines()[1];
  // Slot 1 was last drawn by the seventh stroke: (400, 300) gives (0, 0), (500, 300) gives (1, 0)
  // and (500, 400) gives (1, 1).
  EXPECT_NEAR(line->GetPosition(0).x, 0, 1e-4);
  EXPECT_NEAR(line->GetPosition(1).x, 1, 1e-4);
  EXPECT_NEAR(line->GetPosition(2).y, 1, 1e-4);
  EXPECT_NEAR(line->GetPosition(2).z, 0, 1e-4);
  EXPECT_FLOAT_EQ(line->startWidth(), 0.02f);
}

TEST_F(DrawLineTest, ColoursComeFromThePaletteAndEveryPointIsLogged) {
  auto drawer = engine::GameObject::Create("Drawer")->AddComponent<DrawLine>();
  drawer->obj = lineTemplate;
  Frame();
  // Five presses fill the five slots, so each pass looks at a newly made line and its own pair of
  // colours.
  for (int i = 0; i < 5; ++i) {
    Press({400, 300});
    Release({400, 300});
    auto line = drawer->lines()[static_cast<size_t>(i)];
    const auto& palette = DrawLine::Palette();
    EXPECT_NE(std::find(palette.begin(), palette.end(), line->startColor()), palette.end());
    EXPECT_NE(std::find(palette.begin(), palette.end(), line->endColor()), palette.end());
  }
  // The strokes above were logged too. Clearing here leaves only the messages of the next press
  // and move.
  log.clear();
  Press({500, 300});
  MoveTo({600, 300});
  // The press logs a point in the camera's plane, z = -10, and then the point placed in the
  // template's plane, z = 0. The move logs the screen position with depth 10, the distance between
  // those planes, and then its world point: (600 - 400) / 100 = 2.
  const std::vector<std::string> expected = {
      "new mouse point: (1.0, 0.0, -10.0)", "new point: (1.0, 0.0, 0.0)",
      "curScreenPoint: (600.0, 300.0, 10.0)", "new point: (2.0, 0.0, 0.0)"};
  EXPECT_EQ(log, expected);
}

TEST_F(DrawLineTest, MyDrawLineGrowsOnlyWhileThePointerIsInside) {
  auto painter = engine::GameObject::Create("Painter")->AddComponent<MyDrawLine>();
  painter->target = lineTemplate;
  // The handlers take no position, so the pointer is put at the centre of the screen once, before
  // the first Paint.
  MoveTo({400, 300});

  struct Step {
    const char* name;
    void (MyDrawLine::*call)();
    // Points of the line after the call; -1 means that no line exists yet, as opposed to a line
    // with 0 points.
    int points;
  };
  // The steps share one painter, so each count builds on the rows before it. Click leaves the 3
  // points in place; the Paint after it drops them and starts again with 1.
  const Step steps[] = {
      {"paint before any entry", &MyDrawLine::Paint, -1},
      {"enter makes the line", &MyDrawLine::Enter, 0},
      {"paint", &MyDrawLine::Paint, 1},
      {"paint", &MyDrawLine::Paint, 2},
      {"a second entry keeps the line and its points", &MyDrawLine::Enter, 2},
      {"paint", &MyDrawLine::Paint, 3},
      {"exit", &MyDrawLine::Exit, 3},
      {"paint after exit adds nothing", &MyDrawLine::Paint, 3},
      {"enter", &MyDrawLine::Enter, 3},
      {"click restarts the line", &MyDrawLine::Click, 3},
      {"from one point", &MyDrawLine::Paint, 1},
  };
  for (const Step& s : steps) {
    (painter.get()->*s.call)();
    const int points = painter->line() == nullptr ? -1 : painter->line()->positionCount();
    EXPECT_EQ(points, s.points) << s.name;
  }
  // Enter was called three times in the table, yet only one line object exists.
  EXPECT_EQ(painter->transform()->childCount(), 1);
  auto line = painter->line();
  EXPECT_EQ(line->material()->GetColor("_BaseColor"), engine::Color::black());
  EXPECT_FLOAT_EQ(line->startWidth(), 0.1f);
  EXPECT_FLOAT_EQ(line->endWidth(), 0.05f);
  // 15 in front of the camera at z = -10.
  EXPECT_NEAR(line->GetPosition(0).z, 5, 1e-4);
}

}  // namespace
