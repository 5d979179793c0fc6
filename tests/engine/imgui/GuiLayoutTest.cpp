// GUILayout: controls placed from their content and options, in areas, groups, scroll views and
// laid-out windows, with the same calls in every event of a frame.
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "engine/imgui/Event.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GUISkin.h"

using namespace engine;

namespace {

using Kind = GUIDrawCommand::Kind;

class GuiLayout : public GuiTest {
 protected:
  // A style with no padding or margin and a flat background, so rectangles are easy to predict.
  static std::shared_ptr<GUIStyle> Flat(float width, float height) {
    auto s = std::make_shared<GUIStyle>();
    s->normal->background = Color::white();
    s->fixedWidth = width;
    s->fixedHeight = height;
    s->stretchWidth = false;
    return s;
  }
  static std::vector<Rect> Rects() {
    std::vector<Rect> out;
    for (const auto& c : Commands(Kind::Rect))
      out.push_back(c.rect);
    return out;
  }
};

TEST_F(GuiLayout, GroupsPlaceTheirEntriesByMarginSizeAndStretch) {
  struct Case {
    const char* name;
    std::function<void()> gui;
    std::vector<Rect> rects;
  };
  auto box = [](float w, float h, RectOffset margin = {}) {
    auto s = Flat(w, h);
    s->margin = margin;
    return s;
  };
  const Case cases[] = {
      {"a column from the top-left",
       [&] {
         GUILayout::Box(GUIContent(), box(50, 10));
         GUILayout::Box(GUIContent(), box(30, 20));
       },
       {{0, 0, 50, 10}, {0, 10, 30, 20}}},
      {"neighbours' margins do not add up",
       [&] {
         GUILayout::Box(GUIContent(), box(50, 10, {4, 0, 4, 6}));
         GUILayout::Box(GUIContent(), box(50, 10, {4, 0, 4, 6}));
       },
       {{4, 4, 50, 10}, {4, 20, 50, 10}}},
      {"a row inside an area",
       [&] {
         GUILayout::BeginArea(Rect(100, 50, 300, 100));
         GUILayout::BeginHorizontal();
         GUILayout::Box(GUIContent(), box(40, 10));
         GUILayout::Box(GUIContent(), box(60, 30));
         GUILayout::EndHorizontal();
         GUILayout::EndArea();
       },
       {{100, 50, 40, 10}, {140, 50, 60, 30}}},
      {"flexible space pushes to the far end",
       [&] {
         GUILayout::BeginArea(Rect(0, 0, 300, 100));
         GUILayout::BeginHorizontal();
         GUILayout::FlexibleSpace();
         GUILayout::Box(GUIContent(), box(40, 10));
         GUILayout::Space(20);
         GUILayout::EndHorizontal();
         GUILayout::EndArea();
       },
       {{240, 0, 40, 10}}},
      {"stretching entries share the room left",
       [&] {
         GUILayout::BeginArea(Rect(0, 0, 300, 100));
         GUILayout::BeginHorizontal();
         GUILayout::Box(GUIContent(), box(0, 10), {GUILayout::ExpandWidth(true), GUILayout::MinWidth(20)});
         GUILayout::Box(GUIContent(), box(100, 10));
         GUILayout::Box(GUIContent(), box(0, 10), {GUILayout::ExpandWidth(true), GUILayout::MinWidth(20)});
         GUILayout::EndHorizontal();
         GUILayout::EndArea();
       },
       {{0, 0, 100, 10}, {100, 0, 100, 10}, {200, 0, 100, 10}}},
      {"a fixed width wider than its area is kept, and cut by the area",
       [&] {
         GUILayout::BeginArea(Rect(320, 0, 160, 60));
         GUILayout::Box(GUIContent(), box(0, 0), {GUILayout::Width(200), GUILayout::Height(60)});
         GUILayout::EndArea();
       },
       {{320, 0, 200, 60}}},
  };
  for (const Case& c : cases) {
    SetUp();
    OnGui(c.gui);
    Frame();
    EXPECT_EQ(Rects(), c.rects) << c.name;
    TearDown();
  }
}

// The shape of an on-screen log window: a laid-out window with a vertical scroll view of wrapped
// labels, then a row with a button and a toggle that does not stretch, dragged by its title.
TEST_F(GuiLayout, ALaidOutWindowWithAScrollViewAndAToolbarRow) {
  Rect windowRect(20, 20, 760, 560);
  Vector2 scroll;
  std::vector<std::string> logs;
  for (int i = 0; i < 40; ++i)
    logs.push_back("message " + std::to_string(i));
  bool collapse = false;
  int clears = 0;
  auto labelStyle = std::make_shared<GUIStyle>();
  labelStyle->normal->textColor = Color::white();
  labelStyle->fontSize = 25;
  labelStyle->wordWrap = true;
  Rect toggleRect, buttonRect, viewRect;
  OnGui([&] {
    windowRect = GUILayout::Window(
        123456, windowRect,
        [&](int) {
          scroll = GUILayout::BeginScrollView(scroll);
          for (const auto& line : logs) {
            GUI::SetContentColor(Color::yellow());
            GUILayout::Label(GUIContent(line), labelStyle);
          }
          GUI::SetContentColor(Color::white());
          GUILayout::EndScrollView();
          GUILayout::BeginHorizontal();
          if (GUILayout::Button(GUIContent("Clear"))) ++clears;
          collapse =
              GUILayout::Toggle(collapse, GUIContent("Collapse"), nullptr, {GUILayout::ExpandWidth(false)});
          GUILayout::EndHorizontal();
          GUI::DragWindow(Rect(0, 0, 10000, 20));
        },
        "Console");
  });
  Frame();
  // The row sits at the bottom of the window, the scroll view takes the rest.
  auto texts = Commands(Kind::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "Console");
  EXPECT_EQ(texts[1].text, "message 0");
  EXPECT_EQ(texts[1].color, Color::yellow());
  EXPECT_EQ(texts[1].fontSize, 25);
  const GUIDrawCommand* clear = nullptr;
  const GUIDrawCommand* toggle = nullptr;
  for (const auto& t : texts) {
    if (t.text == "Clear") clear = &t;
    if (t.text == "Collapse") toggle = &t;
  }
  ASSERT_TRUE(clear && toggle);
  EXPECT_EQ(clear->color, GUISkin::BuiltIn()->button->normal->textColor);
  EXPECT_LT(clear->rect.x, toggle->rect.x);
  EXPECT_GT(clear->rect.y, 500);
  EXPECT_LT(clear->rect.yMax(), 20 + 560);
  // Labels below the view are cut away: far fewer than 40 are drawn.
  int shown = 0;
  for (const auto& t : texts)
    shown += t.text.rfind("message", 0) == 0 ? 1 : 0;
  EXPECT_GT(shown, 5);
  EXPECT_LT(shown, 40);

  // The button clicks once; the toggle, not stretched, sits just right of it.
  float cx = clear->rect.center().x, cy = clear->rect.center().y;
  Press(cx, cy);
  Release(cx, cy);
  Frame();
  EXPECT_EQ(clears, 1);
  float tx = toggle->rect.x - 10, ty = toggle->rect.center().y;  // on the check box
  Press(tx, ty);
  Release(tx, ty);
  Frame();
  EXPECT_TRUE(collapse);

  // The wheel over the list scrolls it; the window is dragged by its title.
  Move(300, 200);
  InputSimulator::Scroll({0, -2});
  Frame();
  EXPECT_EQ(scroll, Vector2(0, 40));
  Press(300, 25);
  Frame();
  Move(330, 45);
  Frame();
  Release(330, 45);
  Frame();
  EXPECT_EQ(windowRect, Rect(50, 40, 760, 560));
}

TEST_F(GuiLayout, ALaidOutWindowGrowsToItsContent) {
  Rect place(0, 0, 50, 30);
  OnGui([&] {
    place = GUILayout::Window(
        1, place, [&](int) { GUILayout::Box(GUIContent(), Flat(200, 100)); }, "grow");
  });
  Frame();
  Frame();
  const RectOffset& pad = GUISkin::BuiltIn()->window->padding;
  EXPECT_EQ(place,
            Rect(0, 0, 200 + static_cast<float>(pad.horizontal()), 100 + static_cast<float>(pad.vertical())));
}

}  // namespace
