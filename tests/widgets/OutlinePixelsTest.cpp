// The outline shader drawing the outline effect's mesh: text and an image against their reference
// picture, the outline's colour and reach beside an image's edge, and the cases that must look
// exactly like the plain widget (width 0, the effect switched off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "widgets/MyOutline.h"

using namespace engine;

namespace {

// A 16 x 16 texture: an opaque orange disc of radius 6 in the middle, transparent around it.
std::shared_ptr<Texture2D> Disc() {
  std::vector<uint8_t> px(16 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
      if (dx * dx + dy * dy > 36) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * 16 + x) * 4];
      p[0] = 240;
      p[1] = 150;
      p[2] = 30;
      p[3] = 255;
    }
  }
  return std::make_shared<Texture2D>("disc", 16, 16, std::move(px));
}

// The largest difference of any channel of any texel (pictures of one size).
int LargestDifference(const RgbaImage& a, const RgbaImage& b) {
  int largest = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return largest;
}

}  // namespace

class OutlinePixelsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MyOutline::RegisterType();
  }

  // A dark backdrop, a line of text and a disc image; `decorate` gets each of the two widgets.
  void Scene(const std::function<void(Graphic&)>& decorate) {
    auto canvas = MakeCanvas();
    MakeImage("backdrop", canvas, 0, 0, WIDTH, HEIGHT)->SetColor(Color(0.15f, 0.17f, 0.2f, 1));
    auto text = Place("label", canvas, 8, 70, 150, 40)->AddComponent<Text>();
    text->SetFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    text->SetFontSize(20);
    text->SetText("Outline");
    text->SetColor(Color(1, 1, 1, 1));
    image = MakeImage("disc", canvas, 40, 10, 48, 48);
    image->SetSprite(Sprite::Whole(Disc()));
    if (decorate) {
      decorate(*text);
      decorate(*image);
    }
  }

  // An outline on the widget with its fields set before it wakes, as a view sets them.
  static std::shared_ptr<MyOutline> Outline(Graphic& g, int width, Color color) {
    auto go = g.gameObject();
    go->SetActive(false);
    auto effect = go->AddComponent<MyOutline>();
    effect->OutlineColorId = 0;
    effect->OutlineColor = color;
    effect->OutlineWidth = width;
    go->SetActive(true);
    return effect;
  }

  RgbaImage Plain() {
    Engine::ResetForTests();
    SetUp();
    Scene(nullptr);
    return Draw();
  }

  std::shared_ptr<Image> image;
};

TEST_F(OutlinePixelsTest, TextAndImageWithAnOutlineMatchTheirReferencePicture) {
  SKIP_WITHOUT_GL();
  Scene([](Graphic& g) { Outline(g, 2, Color(0.9f, 0.1f, 0.2f, 1)); });
  EXPECT_TRUE(golden::MatchesGolden(Draw(), "outline_text_and_image", {8, 0.002}));
}

TEST_F(OutlinePixelsTest, TheOutlineLiesAroundTheEdgeInItsColourAndReachesItsWidth) {
  SKIP_WITHOUT_GL();
  Scene([](Graphic& g) {
    if (dynamic_cast<Image*>(&g)) Outline(g, 4, Color(0, 0, 1, 1));
  });
  auto picture = Draw();
  // The disc spans 6 of 8 texels of radius, at 3 units a texel: 18 units around (64, 34).
  const Color32 disc{240, 150, 30, 255}, blue{0, 0, 255, 255}, backdrop{38, 43, 51, 255};
  struct Probe {
    const char* where;
    int x, y;
    Color32 expected;
  };
  const Probe probes[] = {
      {"the picture itself", 64, 34, disc},
      {"two units right of the disc", 64 + 20, 34, blue},
      {"two units below the disc", 64, 34 - 20, blue},
      {"beyond the width", 64 + 24, 34, backdrop},
      {"beyond the width diagonally", 64 + 17, 34 + 17, backdrop},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.where);
    Color32 got = At(picture, p.x, p.y);
    EXPECT_NEAR(got.r, p.expected.r, 8);
    EXPECT_NEAR(got.g, p.expected.g, 8);
    EXPECT_NEAR(got.b, p.expected.b, 8);
  }
}

TEST_F(OutlinePixelsTest, WidthZeroAndASwitchedOffEffectLookLikeThePlainWidgets) {
  SKIP_WITHOUT_GL();
  const RgbaImage plain = Plain();
  struct Case {
    const char* name;
    int width;
    bool switchedOffAfterAFrame;
  };
  for (const Case& c : {Case{"width 0", 0, false}, Case{"switched off after a frame with it", 3, true}}) {
    SCOPED_TRACE(c.name);
    Engine::ResetForTests();
    SetUp();
    std::vector<std::shared_ptr<MyOutline>> effects;
    Scene([&](Graphic& g) { effects.push_back(Outline(g, c.width, Color(0.9f, 0.1f, 0.2f, 1))); });
    if (c.switchedOffAfterAFrame) {
      EXPECT_GT(LargestDifference(Draw(), plain), 100) << "the outline shows while switched on";
      for (auto& effect : effects)
        effect->SetEnabled(false);
    }
    EXPECT_LE(LargestDifference(Draw(), plain), 2);
  }
}
