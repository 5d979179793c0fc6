// Small scenes drawn headless and compared with their reference pictures under
// tests/fixtures/golden/ (GAMESHELL_UPDATE_GOLDEN=1 rewrites them after a deliberate change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "engine/media/LineRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// A 16 x 16 texture in four coloured quadrants with a white diagonal, rows from the top.
std::shared_ptr<Texture2D> Quadrants() {
  std::vector<uint8_t> px(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Four bytes per texel, row after row: texel (x, y) starts at (y * 16 + x) * 4.
      uint8_t* p = &px[(static_cast<size_t>(y) * 16 + x) * 4];
      const bool top = y < 8, left = x < 8;
      // The diagonal is tested first, so it wins over the quadrant colours. It runs from the top
      // left to the bottom right and so crosses only the red and yellow quadrants; with four
      // different colours as well, a flipped or turned picture cannot look like the right one.
      Color32 c = x == y ? Color32{255, 255, 255, 255}
                  : top  ? (left ? Color32{220, 40, 40, 255} : Color32{40, 180, 60, 255})
                         : (left ? Color32{40, 80, 220, 255} : Color32{230, 200, 40, 255});
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return std::make_shared<Texture2D>("quadrants", 16, 16, std::move(px));
}

// A 12 x 12 panel: a 4-texel dark frame with a lighter bevel, a pale centre.
std::shared_ptr<Texture2D> Panel() {
  std::vector<uint8_t> px(12 * 12 * 4);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 12 + x) * 4];
      // Distance to the nearest side: 0 on the rim, 5 at most in the middle. Texel (2, 9) gives
      // min(2, 2) = 2 and is bevel; only x and y from 4 to 7 reach 4, which leaves a pale centre
      // of 4 x 4.
      int edge = std::min(std::min(x, 11 - x), std::min(y, 11 - y));
      Color32 c = edge == 0  ? Color32{30, 30, 60, 255}
                  : edge < 4 ? Color32{90, 90, 160, 255}
                             : Color32{230, 230, 245, 255};
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return std::make_shared<Texture2D>("panel", 12, 12, std::move(px));
}

}  // namespace

class GoldenSceneTest : public RenderTest {
 protected:
  // Fills the screen from a canvas with order -1, below the scenes' canvases of higher order, and
  // returns that canvas so a scene can also place its content straight on the backdrop.
  std::shared_ptr<Canvas> Background() {
    auto canvas = MakeCanvas("background", -1);
    MakeImage("backdrop", canvas, 0, 0, WIDTH, HEIGHT)->SetColor(Color(0.15f, 0.17f, 0.2f, 1));
    return canvas;
  }
};

TEST_F(GoldenSceneTest, ScenesMatchTheirReferencePictures) {
  SKIP_WITHOUT_GL();
  struct Scene {
    const char* name;
    std::function<void()> build;
  };
  // Each name, after the prefix "scene_", is also the name of the reference picture, so renaming a
  // scene means renaming its file. GoldenImageTest reads the nested_sorting reference too.
  const Scene scenes[] = {
      {"sprite",
       [this] {
         auto canvas = MakeCanvas();
         auto atlas = Quadrants();
         MakeImage("whole", canvas, 10, 30, 64, 64)->SetSprite(Sprite::Whole(atlas));
         // The upper right quadrant only, tinted.
         auto part = MakeImage("part", canvas, 86, 30, 64, 64);
         // Sprite rectangles count y from the bottom, while the texture's bytes start at the top.
         // This one is therefore the plain green quadrant; counted from the top it would be the
         // yellow one with part of the diagonal.
         part->SetSprite(std::make_shared<Sprite>("green", atlas, Rect(8, 8, 8, 8)));
         part->SetColor(Color(1, 1, 1, 0.6f));
       }},
      {"nine_slice",
       [this] {
         auto canvas = MakeCanvas();
         auto sprite = Sprite::Whole(Panel());
         // Matches Panel(): one texel of rim and three of bevel on each side, leaving 12 - 4 - 4 =
         // 4 texels of centre. The three images share this sprite, so the border is set once for
         // both the sliced and the tiled ones.
         sprite->SetBorder(Vector4(4, 4, 4, 4));
         auto wide = MakeImage("wide", canvas, 8, 60, 144, 48);
         wide->SetSprite(sprite);
         wide->SetType(Image::Type::Sliced);
         auto tall = MakeImage("tall", canvas, 8, 8, 24, 44);
         tall->SetSprite(sprite);
         tall->SetType(Image::Type::Sliced);
         auto tiled = MakeImage("tiled", canvas, 40, 8, 60, 40);
         tiled->SetSprite(sprite);
         tiled->SetType(Image::Type::Tiled);
       }},
      {"filled_radial",
       [this] {
         auto canvas = MakeCanvas();
         const float amounts[3] = {0.3f, 0.62f, 0.9f};
         for (int i = 0; i < 3; ++i) {
           auto pie = MakeImage("pie", canvas, 8 + 52.0f * i, 30, 44, 60);
           pie->SetSprite(Sprite::Whole(Quadrants()));
           pie->SetType(Image::Type::Filled);
           pie->SetFillMethod(Image::FillMethod::Radial360);
           // Only the middle pie turns anticlockwise.
           pie->SetFillClockwise(i != 1);
           pie->SetFillAmount(amounts[i]);
         }
       }},
      // Quarter turns round the lower-left corner and half turns round the bottom's middle, both ways.
      {"filled_radial_90_180",
       [this] {
         auto canvas = MakeCanvas();
         const struct {
           Image::FillMethod method;
           bool clockwise;
           float amount;
         } fills[4] = {{Image::FillMethod::Radial90, true, 0.4f},
                       {Image::FillMethod::Radial90, false, 0.75f},
                       {Image::FillMethod::Radial180, true, 0.3f},
                       {Image::FillMethod::Radial180, false, 0.8f}};
         for (int i = 0; i < 4; ++i) {
           auto pie = MakeImage("pie", canvas, 6 + 38.0f * i, 30, 34, 60);
           pie->SetSprite(Sprite::Whole(Quadrants()));
           pie->SetType(Image::Type::Filled);
           pie->SetFillMethod(fills[i].method);
           pie->SetFillClockwise(fills[i].clockwise);
           pie->SetFillAmount(fills[i].amount);
         }
       }},
      {"text",
       [this] {
         auto canvas = Background();
         auto latin = Place("latin", canvas, 6, 70, 150, 40)->AddComponent<Text>();
         // The picture depends on this font file being installed. The Chinese text below names no
         // font and takes whatever the engine uses by default.
         latin->SetFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
         latin->SetFontSize(16);
         latin->SetText("Play <color=#ff5050>now</color>!\nSecond line");
         latin->SetColor(Color(1, 1, 0.8f, 1));
         auto chinese = Place("chinese", canvas, 6, 10, 150, 50)->AddComponent<Text>();
         chinese->SetFontSize(22);
         chinese->SetText("开始游戏 <color=#60c0ff>登录</color>");
         chinese->SetAlignment(TextAnchor::MiddleCenter);
       }},
      {"masked_scroll",
       [this] {
         auto canvas = Background();
         // Two viewports over the same scrolled content: a stencil mask and a rectangle mask.
         for (int k = 0; k < 2; ++k) {
           auto viewport = MakeImage("viewport", canvas, 10 + 76.0f * k, 20, 64, 80);
           viewport->SetColor(Color(0.3f, 0.3f, 0.35f, 1));
           if (k == 0) {
             viewport->gameObject()->AddComponent<Mask>();
           } else {
             viewport->gameObject()->AddComponent<RectMask2D>();
           }
           // Larger than the 64 x 80 viewport on every side, by 10 left and right and 25 above and
           // below, so each edge of the mask has something to cut.
           auto content = Place("content", viewport, -10, -25, 84, 130);
           for (int row = 0; row < 6; ++row) {
             // Seen from the viewport's lower left corner, row r starts at 21r - 21. Row 0 (-21 to
             // -4) and row 5 (84 to 101) must vanish completely, rows 1 to 4 fill 0 to 80 exactly,
             // and each of those loses 6 units at both sides.
             auto item = MakeImage("row", content->transform(), 4, 4 + 21.0f * row, 76, 17);
             const Color palette[6] = {{0.9f, 0.4f, 0.4f, 1}, {0.9f, 0.7f, 0.3f, 1},  {0.5f, 0.85f, 0.4f, 1},
                                       {0.3f, 0.8f, 0.8f, 1}, {0.4f, 0.5f, 0.95f, 1}, {0.8f, 0.4f, 0.9f, 1}};
             item->SetColor(palette[row]);
           }
         }
       }},
      {"nested_sorting",
       [this] {
         // The front canvas is created first but has the higher order, so red over blue comes from
         // the sorting order and not from the order of creation.
         auto front = MakeCanvas("front", 2);
         auto back = MakeCanvas("back", 1);
         MakeImage("front red", front, 40, 30, 60, 60)->SetColor(Color(0.9f, 0.2f, 0.2f, 1));
         MakeImage("back blue", back, 10, 10, 80, 80)->SetColor(Color(0.2f, 0.3f, 0.9f, 1));
         // Nested in the back canvas but sorted above everything: drawn over the red square.
         auto holder = Place("on top", back, 70, 50, 70, 50);
         auto nested = holder->AddComponent<Canvas>();
         // The override takes this canvas out of its parent's order of 1, and the 3 below then
         // places it above the red canvas at 2.
         nested->SetOverrideSorting(true);
         nested->SetSortingOrder(3);
         MakeImage("green", nested, 0, 0, 70, 50)->SetColor(Color(0.2f, 0.8f, 0.3f, 1));
         // Nested without its own sorting: drawn with the back canvas, under the red square.
         auto inlined = Place("inline", back, 20, 60, 40, 40);
         inlined->AddComponent<Canvas>();
         MakeImage("yellow", inlined->GetComponent<Canvas>(), 0, 0, 40, 40)
             ->SetColor(Color(0.95f, 0.85f, 0.2f, 1));
       }},
      {"canvas_group",
       [this] {
         auto canvas = Background();
         const float alphas[3] = {1, 0.6f, 0.25f};
         for (int i = 0; i < 3; ++i) {
           auto panel = Place("panel", canvas, 8 + 50.0f * i, 20, 44, 80);
           // The alpha is set on the group alone; the card's own colour stays opaque, so fading in
           // the picture comes from the group reaching its children.
           panel->AddComponent<CanvasGroup>()->alpha = alphas[i];
           auto group = panel->GetComponent<CanvasGroup>();
           MakeImage("card", group, 0, 0, 44, 80)->SetColor(Color(0.95f, 0.95f, 0.95f, 1));
           MakeImage("badge", group, 8, 50, 28, 22)->SetSprite(Sprite::Whole(Quadrants()));
         }
       }},
      {"line_renderer",
       [this] {
         Background();
         auto line = GameObject::Create("line")->AddComponent<LineRenderer>();
         // These are world positions: the line hangs under no canvas and uses world space by
         // default.
         line->SetPositions({{15, 20, 0}, {60, 100, 0}, {100, 30, 0}, {145, 95, 0}});
         line->SetStartWidth(3);
         line->SetEndWidth(9);
         line->SetStartColor(Color(1, 0.3f, 0.2f, 1));
         line->SetEndColor(Color(0.3f, 0.6f, 1, 1));
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    // The fixture has already been set up once for the whole test. Resetting the engine and
    // running SetUp() again gives every scene an empty world, so nothing from the scene before
    // shows in its picture.
    Engine::ResetForTests();
    SetUp();
    scene.build();
    auto picture = Draw();
    EXPECT_TRUE(golden::MatchesGolden(picture, std::string("scene_") + scene.name, {8, 0.002}));
  }
}

// A landscape layout (160 x 120 units) on a landscape and a portrait screen: expanded, the whole
// layout shows on both, centred on the portrait one with the screen's extra height above and below.
TEST_F(GoldenSceneTest, AScaledCanvasKeepsItsLayoutOnScreensOfEitherShape) {
  SKIP_WITHOUT_GL();
  const struct {
    const char* name;
    int width, height;
  } screens[] = {{"landscape", 160, 120}, {"portrait", 90, 160}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    Engine::ResetForTests();
    SetUp();
    // Done after SetUp() and before the canvas is made, so that the scaler works from this
    // screen's size.
    renderer->Resize(screen.width, screen.height);
    auto canvas = MakeCanvas();
    auto scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {160, 120};
    // Expand takes the smaller of the two ratios. Landscape gives 1; portrait gives min(90 / 160,
    // 160 / 120) = 0.5625, so the layout covers 90 x 67.5 pixels and leaves 46.25 above and below.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // The layout's frame, centred on the canvas as a scene's full-screen panel is.
    auto frame = MakeImage("frame", canvas, 0, 0, 160, 120);
    auto rt = std::static_pointer_cast<RectTransform>(frame->transform());
    // With both anchors on the same point the frame keeps its own size and does not stretch with
    // the canvas; a centred pivot at offset zero then puts its middle on the canvas's middle.
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    frame->SetColor(Color(0.15f, 0.17f, 0.2f, 1));
    MakeImage("corner", frame, 4, 4, 24, 24)->SetColor(Color(0.9f, 0.3f, 0.2f, 1));
    // Centred in the frame (56 + 24 = 80, 36 + 24 = 60) and square, so uneven scaling or an offset
    // would show.
    MakeImage("badge", frame, 56, 36, 48, 48)->SetSprite(Sprite::Whole(Quadrants()));
    MakeImage("bar", frame, 8, 100, 144, 12)->SetColor(Color(0.3f, 0.7f, 0.9f, 1));
    auto picture = Draw();
    EXPECT_TRUE(golden::MatchesGolden(picture, std::string("scaled_canvas_") + screen.name, {8, 0.004}));
  }
}

// Works on a stored reference picture and draws nothing, so it does not use the render fixture.
TEST(GoldenImageTest, AMismatchLeavesTheActualAndADifferencePictureAndNamesThem) {
  // Comparing would overwrite the reference it compares against.
  if (const char* update = std::getenv("GAMESHELL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    GTEST_SKIP() << "the references are being rewritten";
  engine::RgbaImage reference;
  std::string error;
  ASSERT_TRUE(PngFile::Read(golden::ReferencePath("scene_nested_sorting"), reference, &error)) << error;
  // Within the tolerance everywhere, then one block changed beyond it.
  engine::RgbaImage close = reference;
  // The sum is an int and is capped before the cast, so 254 becomes 255 and does not wrap round to
  // 1. A change of 3 is within the 8 allowed, and the second tolerance of 0 shows that no texel
  // counted as different.
  for (auto& channel : close.pixels)
    channel = static_cast<uint8_t>(std::min(255, channel + 3));
  EXPECT_TRUE(golden::MatchesGolden(close, "scene_nested_sorting", {8, 0}));
  engine::RgbaImage changed = reference;
  // Flipping the top bit of red moves it by exactly 128 whichever way it goes (230 becomes 102, 51
  // becomes 179), far beyond the 8. The block is 10 x 10, the 100 texels the message has to
  // report.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      changed.pixels[(static_cast<size_t>(y) * changed.width + x) * 4] ^= 0x80;
  const std::string actual = golden::OutputFolder() + "/scene_nested_sorting.actual.png";
  const std::string diff = golden::OutputFolder() + "/scene_nested_sorting.diff.png";
  // Files left by an earlier run would satisfy the reads below, so they go first; what is read
  // later was written by this comparison.
  std::filesystem::remove(actual);
  std::filesystem::remove(diff);
  auto result = golden::MatchesGolden(changed, "scene_nested_sorting", {8, 0.001});
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("100 texels differ"), std::string::npos) << message;
  EXPECT_NE(message.find(actual), std::string::npos) << message;
  EXPECT_NE(message.find(diff), std::string::npos) << message;
  engine::RgbaImage written, difference;
  ASSERT_TRUE(PngFile::Read(actual, written, &error)) << error;
  EXPECT_EQ(written.pixels, changed.pixels);
  ASSERT_TRUE(PngFile::Read(diff, difference, &error)) << error;
  // The first byte is the red of texel (0, 0), inside the changed block; texel (50, 50), checked
  // next through its green byte, lies outside it.
  EXPECT_EQ(difference.pixels[0], 255) << "a changed texel shows red";
  EXPECT_EQ(difference.pixels[(static_cast<size_t>(50) * difference.width + 50) * 4 + 1],
            reference.pixels[(static_cast<size_t>(50) * reference.width + 50) * 4 + 1] / 4)
      << "an unchanged one a faded copy of the reference";
  // This mismatch was intended, so its pictures are not left among those of real failures. An
  // assertion that fails above returns early and leaves them for inspection.
  std::filesystem::remove(actual);
  std::filesystem::remove(diff);
}
