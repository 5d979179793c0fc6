// An image with an alpha hit-test threshold takes pointer hits only where its sprite is opaque enough:
// here a sprite whose left half is transparent, drawn over a 200 x 100 rectangle at (100, 100).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/UiFixture.h"

namespace {

using namespace engine;

class AlphaHitTest : public UiTest {
 protected:
  // 4 x 2 pixels: columns 0 and 1 fully transparent, column 2 half, column 3 opaque.
  static std::shared_ptr<Sprite> HalfTransparentSprite() {
    std::vector<uint8_t> rgba;
    for (int row = 0; row < 2; ++row) {
      for (uint8_t alpha : {0, 0, 128, 255})
        rgba.insert(rgba.end(), {255, 255, 255, alpha});
    }
    return Sprite::Whole(std::make_shared<Texture2D>("half", 4, 2, std::move(rgba)));
  }
};

TEST_F(AlphaHitTest, HitsCountOnlyWhereTheSpriteIsOpaqueEnough) {
  struct Case {
    float threshold;
    Vector2 point;
    bool hit;
  };
  const Case cases[] = {
      {0, {120, 150}, true},                                 // no threshold: the whole rectangle
      {0.5f, {120, 150}, false},                             // transparent left half
      {0.5f, {190, 120}, false},                             // still column 1
      {0.5f, {230, 150}, true},                              // column 2: alpha 128/255 is just above one half
      {0.6f, {230, 150}, false}, {0.6f, {290, 180}, true},   // opaque column 3
      {1.0f, {290, 180}, true},  {1.5f, {290, 180}, false},  // above 1 nothing is opaque enough
      {0.5f, {350, 150}, false},                             // outside the rectangle
  };
  auto canvas = MakeCanvas();
  auto image = MakeImage("picture", canvas, 100, 100, 200, 100);
  image->SetSprite(HalfTransparentSprite());
  for (const Case& c : cases) {
    image->SetAlphaHitTestMinimumThreshold(c.threshold);
    auto names = HitNames(c.point);
    EXPECT_EQ(!names.empty(), c.hit) << "threshold " << c.threshold << " at (" << c.point.x << ", "
                                     << c.point.y << ")";
  }
}

TEST_F(AlphaHitTest, OnlyTheDrawnPartOfAFilledImageIsHit) {
  auto canvas = MakeCanvas();
  auto image = MakeImage("bar", canvas, 100, 100, 200, 100);
  image->SetSprite(HalfTransparentSprite());
  image->SetAlphaHitTestMinimumThreshold(0.5f);
  image->SetType(Image::Type::Filled);
  image->SetFillAmount(0.9f);
  EXPECT_EQ(HitNames({260, 150}).size(), 1u);
  // The last tenth is not drawn, though the sprite is opaque there.
  EXPECT_TRUE(HitNames({295, 150}).empty());
}

TEST_F(AlphaHitTest, GraphicsDrawWithTheDefaultUiMaterialUntilGivenOne) {
  auto canvas = MakeCanvas();
  auto image = MakeImage("picture", canvas, 0, 0, 10, 10);
  ASSERT_TRUE(image->material());
  EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
  EXPECT_EQ(image->material()->shader()->name(), "UI/Default");
  auto own = std::make_shared<Material>(Shader::Find("UI/Default"));
  own->SetFloat("_Stencil", 1);
  image->SetMaterial(own);
  EXPECT_EQ(image->materialForRendering(), own);
  image->SetMaterial(nullptr);
  EXPECT_EQ(image->material(), Graphic::defaultGraphicMaterial());
}

TEST_F(AlphaHitTest, CanvasShaderChannelsAreFlags) {
  auto canvas = MakeCanvas();
  canvas->SetAdditionalShaderChannels(static_cast<int>(AdditionalCanvasShaderChannels::TexCoord1) |
                                      static_cast<int>(AdditionalCanvasShaderChannels::Tangent));
  EXPECT_TRUE(canvas->UsesShaderChannel(AdditionalCanvasShaderChannels::TexCoord1));
  EXPECT_TRUE(canvas->UsesShaderChannel(AdditionalCanvasShaderChannels::Tangent));
  EXPECT_FALSE(canvas->UsesShaderChannel(AdditionalCanvasShaderChannels::Normal));
  EXPECT_THROW(canvas->SetAdditionalShaderChannels(64), std::invalid_argument);
  EXPECT_EQ(canvas->additionalShaderChannels(), 17);
}

}  // namespace
