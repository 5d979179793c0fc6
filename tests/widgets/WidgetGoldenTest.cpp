// The drawing and chat widgets drawn headless and compared with their reference pictures under
// tests/fixtures/golden/ (GAMESHELL_UPDATE_GOLDEN=1 rewrites them after a deliberate change): the
// circle image's shapes, the guide mask's holes once closed in on the manual clock, and the chat
// line with emoji over its gaps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "engine/media/AnimationAssets.h"
#include "widgets/CircleImage.h"
#include "widgets/DrawingComponents.h"
#include "widgets/EmojiText.h"
#include "widgets/EventPermeate.h"
#include "widgets/Guide.h"
#include "widgets/PackageFixture.h"

using namespace engine;

class WidgetGoldenTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    RegisterDrawingComponents();
    EmojiText::RegisterType();
    engine::RegisterAnimationTypes();
  }
  void TearDown() override {
    RenderTest::TearDown();
    package.reset();
  }

  std::shared_ptr<Canvas> Background() {
    auto canvas = MakeCanvas();
    MakeImage("backdrop", canvas, 0, 0, WIDTH, HEIGHT)->SetColor(Color(0.15f, 0.17f, 0.2f, 1));
    return canvas;
  }

  // A circle image of `size` centred at (cx, cy).
  static std::shared_ptr<CircleImage> Circle(const std::shared_ptr<Canvas>& canvas, float cx, float cy,
                                             float size) {
    auto go = Place("circle", canvas, cx, cy, size, size);
    std::static_pointer_cast<RectTransform>(go->transform())->SetPivot({0.5f, 0.5f});
    return go->AddComponent<CircleImage>();
  }

  // The shop's button with a label and the guide mask over the whole screen, closed in on it.
  void GuideOverButton(int isCircle) {
    auto canvas = Background();
    auto button = MakeButton("Buy", canvas, 50, 40, 60, 30);
    button->GetComponent<Image>()->SetColor(Color(0.3f, 0.7f, 0.35f, 1));
    MakeImage("Label", button, 10, 10, 40, 10)->SetColor(Color(0.95f, 0.95f, 0.9f, 1));
    auto mask = MakeImage("Mask", canvas, 0, 0, WIDTH, HEIGHT);
    mask->SetColor(Color(0, 0, 0, 0.75f));
    auto guide = mask->gameObject()->AddComponent<Guide>();
    mask->gameObject()->AddComponent<EventPermeate>();
    guide->target = button->gameObject();
    guide->canvas = canvas;
    guide->isCircle = isCircle;
    Frame();
    guide->Show();
    for (int frames = 0; guide->current() != 0 && frames < 200; ++frames)
      Frame(0.05);
    ASSERT_EQ(guide->current(), 0) << "the hole settles";
  }

  std::unique_ptr<TempPackage> package;
};

TEST_F(WidgetGoldenTest, WidgetsMatchTheirReferencePictures) {
  SKIP_WITHOUT_GL();
  struct Scene {
    const char* name;
    std::function<void()> build;
  };
  const Scene scenes[] = {
      {"circle_shapes",
       [this] {
         auto canvas = Background();
         struct Shape {
           float cx, cy;
           bool fill;
           float fillPercent;
           Color color;
         };
         const Shape shapes[] = {
             {40, 88, true, 1.0f, Color(0.95f, 0.75f, 0.2f, 1)},   // full disc
             {120, 88, true, 0.5f, Color(0.3f, 0.75f, 0.95f, 1)},  // half disc
             {40, 30, false, 1.0f, Color(0.5f, 0.9f, 0.4f, 1)},    // ring
             {120, 30, false, 0.7f, Color(0.9f, 0.4f, 0.8f, 1)},   // partial ring
         };
         for (const Shape& s : shapes) {
           auto circle = Circle(canvas, s.cx, s.cy, 50);
           circle->fill = s.fill;
           circle->fillPercent = s.fillPercent;
           circle->thickness = 8;
           circle->segements = 40;
           circle->SetColor(s.color);
         }
       }},
      {"guide_rect_hole", [this] { GuideOverButton(0); }},
      {"guide_circle_hole", [this] { GuideOverButton(1); }},
      {"emoji_text",
       [this] {
         auto canvas = Background();
         // The emoji: a square copied over each gap, its controller from the package.
         package = std::make_unique<TempPackage>("emoji-picture");
         const std::string controller = R"({"states": [{"name": "idle", "length": 1}]})";
         package->WriteBundle("animations/chat.ab",
                              {{"face3", {AssetType::AnimatorController, controller}},
                               {"face12", {AssetType::AnimatorController, controller}}});
         auto face = GameObject::CreateWithRectTransform("Face");
         std::static_pointer_cast<RectTransform>(face->transform())->SetSizeDelta({22, 22});
         face->AddComponent<Image>()->SetColor(Color(1, 0.85f, 0.1f, 1));
         face->SetActive(false);
         // The default font has the ideographic space the gaps are made of.
         auto line = Place("Line", canvas, 6, 60, 150, 40)->AddComponent<EmojiText>();
         line->SetFontSize(24);
         line->SetFaceItem(face);
         line->SetText("a#3 b#12");
         Frame();  // the mesh, and so the gaps, are known after this frame's layout
         Frame();  // the emoji are placed over them
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    Engine::ResetForTests();
    SetUp();
    scene.build();
    EXPECT_TRUE(golden::MatchesGolden(Draw(), std::string("widget_") + scene.name, {8, 0.002}));
  }
}
