// The circular image: mesh counts of discs, rings and their parts, the ring's width limit, and hits
// taken only inside the drawn shape.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/ui/UiFixture.h"
#include "widgets/CircleImage.h"

namespace {

class CircleImageTest : public UiTest {
 protected:
  // A circle image centred at (cx, cy) on the screen, w by h, pivot in the middle.
  std::shared_ptr<CircleImage> MakeCircle(float cx, float cy, float w, float h) {
    if (canvas == nullptr) canvas = MakeCanvas();
    auto go = Place("Circle", canvas, cx, cy, w, h);
    std::static_pointer_cast<engine::RectTransform>(go->transform())->SetPivot({0.5f, 0.5f});
    return go->AddComponent<CircleImage>();
  }
  static std::shared_ptr<engine::Sprite> WhiteSprite() {
    auto texture = std::make_shared<engine::Texture2D>("disc", 2, 2, std::vector<uint8_t>(16, 255));
    return engine::Sprite::Whole(texture);
  }
  static bool HasTriangle(const engine::UIMesh& mesh, int a, int b, int c) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
      if (mesh.indices[i] == a && mesh.indices[i + 1] == b && mesh.indices[i + 2] == c) return true;
    return false;
  }

  std::shared_ptr<engine::Canvas> canvas;
};

TEST_F(CircleImageTest, MeshCountsOfDiscsRingsAndTheirParts) {
  struct Case {
    const char* name;
    bool fill;
    float fillPercent;
    int vertices;
    int triangles;
    bool closed;
  };
  const Case cases[] = {
      {"full disc (defaults)", true, 1.0f, 21, 20, true},
      {"full ring", false, 1.0f, 40, 40, true},
      {"half disc", true, 0.5f, 11, 9, false},
      {"half ring", false, 0.5f, 20, 18, false},
      {"empty disc keeps its centre", true, 0.0f, 1, 0, false},
      {"empty ring", false, 0.0f, 0, 0, false},
      // 0.99 × 20 truncates to 19 whole segments, and nothing closes the gap.
      {"almost full disc", true, 0.99f, 20, 18, false},
  };
  auto image = MakeCircle(400, 300, 120, 120);
  for (const Case& c : cases) {
    image->fill = c.fill;
    image->fillPercent = c.fillPercent;
    image->UpdateGeometry();
    const auto& mesh = image->mesh();
    EXPECT_EQ(static_cast<int>(mesh.vertices.size()), c.vertices) << c.name;
    EXPECT_EQ(static_cast<int>(mesh.indices.size()) / 3, c.triangles) << c.name;
    const int k = static_cast<int>(c.fillPercent * 20);
    const bool closing = c.fill ? HasTriangle(mesh, k, 0, 1) : HasTriangle(mesh, 2 * k - 2, 0, 1);
    EXPECT_EQ(closing, c.closed) << c.name;
  }
}

TEST_F(CircleImageTest, EdgesLieOnTheOuterAndInnerCirclesFromThePositiveXAxis) {
  auto image = MakeCircle(400, 300, 120, 80);
  image->fill = false;
  image->thickness = 20;
  image->segements = 4;
  image->UpdateGeometry();
  // Radii come from the width and the pivot's x only: 60 outside, 40 inside, whatever the height.
  ASSERT_EQ(image->outterVertices().size(), 4u);
  ASSERT_EQ(image->innerVertices().size(), 4u);
  EXPECT_NEAR(image->outterVertices()[0].x, 60, 1e-4);
  EXPECT_NEAR(image->innerVertices()[0].x, 40, 1e-4);
  // Counter-clockwise: the second step is a quarter turn up.
  EXPECT_NEAR(image->outterVertices()[1].x, 0, 1e-4);
  EXPECT_NEAR(image->outterVertices()[1].y, 60, 1e-4);
  // Vertex 2j is the inner point of step j and 2j + 1 its outer point.
  EXPECT_NEAR(image->mesh().vertices[2].position.y, 40, 1e-4);
  EXPECT_NEAR(image->mesh().vertices[3].position.y, 60, 1e-4);
}

TEST_F(CircleImageTest, ThicknessIsLimitedToHalfTheWidthAtTheNextFrame) {
  auto image = MakeCircle(400, 300, 120, 40);
  image->thickness = 100;
  Frame();
  EXPECT_FLOAT_EQ(image->thickness, 60);
  image->thickness = -3;
  Frame();
  EXPECT_FLOAT_EQ(image->thickness, 0);
}

TEST_F(CircleImageTest, TextureCoordinatesFollowTheSpriteAndAreZeroWithoutOne) {
  auto image = MakeCircle(400, 300, 100, 100);
  image->UpdateGeometry();
  for (const auto& v : image->mesh().vertices) {
    EXPECT_EQ(v.uv0.x, 0);
    EXPECT_EQ(v.uv0.y, 0);
  }
  image->SetSprite(WhiteSprite());
  EXPECT_TRUE(image->verticesDirty());
  image->UpdateGeometry();
  // The centre samples the middle of the sprite, the point at (50, 0) its right edge.
  EXPECT_FLOAT_EQ(image->mesh().vertices[0].uv0.x, 0.5f);
  EXPECT_FLOAT_EQ(image->mesh().vertices[1].uv0.x, 1.0f);
  EXPECT_FLOAT_EQ(image->mesh().vertices[1].uv0.y, 0.5f);
}

TEST_F(CircleImageTest, HitsCountOnlyInsideTheDrawnShape) {
  struct Case {
    const char* name;
    engine::Vector2 point;
    bool hit;
  };
  // A ring of outer radius 60 and inner radius 40 centred at (400, 300).
  const Case ring[] = {
      {"in the hole", {400, 300}, false},
      {"just inside the hole", {435, 300}, false},
      {"on the ring", {450, 300}, true},
      {"on the ring above", {400, 350}, true},
      {"rectangle corner, outside the circle", {456, 356}, false},
  };
  auto image = MakeCircle(400, 300, 120, 120);
  image->fill = false;
  image->thickness = 20;
  image->segements = 64;
  image->SetSprite(WhiteSprite());
  Frame();
  for (const Case& c : ring) {
    auto names = HitNames(c.point);
    const bool hit = !names.empty() && names.front() == "Circle";
    EXPECT_EQ(hit, c.hit) << c.name;
  }

  // A disc takes its centre; the corner stays outside.
  image->fill = true;
  image->SetVerticesDirty();
  Frame();
  EXPECT_EQ(HitNames({400, 300}), std::vector<std::string>{"Circle"});
  EXPECT_TRUE(HitNames({456, 356}).empty());

  // Without a sprite the whole rectangle takes hits.
  image->SetSprite(nullptr);
  Frame();
  EXPECT_EQ(HitNames({456, 356}), std::vector<std::string>{"Circle"});
}

TEST_F(CircleImageTest, SpriteSettersMarkDirtyOnlyOnChange) {
  auto image = MakeCircle(400, 300, 100, 100);
  auto sprite = WhiteSprite();
  image->SetSprite(sprite);
  image->UpdateGeometry();
  image->SetSprite(sprite);
  EXPECT_FALSE(image->verticesDirty());
  auto replacement = WhiteSprite();
  image->SetOverrideSprite(replacement);
  EXPECT_TRUE(image->verticesDirty());
  EXPECT_EQ(image->overrideSprite(), replacement);
  EXPECT_EQ(image->mainTexture(), replacement->texture());
  image->SetOverrideSprite(nullptr);
  EXPECT_EQ(image->overrideSprite(), sprite);
  // Preferred sizes are the sprite's pixels at the canvas's density.
  EXPECT_FLOAT_EQ(image->preferredWidth(), 2);
  image->SetSprite(nullptr);
  EXPECT_FLOAT_EQ(image->preferredWidth(), 0);
  ASSERT_NE(image->mainTexture(), nullptr);
  EXPECT_EQ(image->mainTexture()->width(), 1);
}

}  // namespace
