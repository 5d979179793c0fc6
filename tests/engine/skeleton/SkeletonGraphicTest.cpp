// The skeleton UI graphic's mesh, the lone attachment reader and remapped clones: what a renderer is
// handed must be the posed skeleton with the right pictures, whatever way the pictures were supplied.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/bundle/Texture2D.h"
#include "engine/media/Material.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/ui/UiFixture.h"

using engine::Material;
using engine::Rect;
using engine::Sprite;
using engine::Texture2D;
using engine::skeleton::Atlas;
using engine::skeleton::Attachment;
using engine::skeleton::MeshAttachment;
using engine::skeleton::RegionAttachment;
using engine::skeleton::RemappedClone;
using engine::skeleton::SkeletonDataAsset;
using engine::skeleton::SkeletonDataException;
using engine::skeleton::SkeletonGraphic;
using engine::skeleton::SkeletonJson;
using json = nlohmann::json;

namespace {

std::shared_ptr<Texture2D> Blank(const std::string& name, int width, int height) {
  return std::make_shared<Texture2D>(name, width, height,
                                     std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4, 255));
}

// The arm's pictures on one 64x32 page: the sleeve at the left half, the hand at the right quarter.
const char* const kArmAtlas = R"({"pages": [{"name": "arm.png", "width": 64, "height": 32, "regions": [
  {"name": "sleeve", "x": 0, "y": 0, "width": 32, "height": 32},
  {"name": "hand", "x": 48, "y": 16, "width": 16, "height": 16}]}]})";

TEST(SkeletonJsonAttachmentTest, ReadsALoneEntryScaledWithDefaults) {
  const SkeletonJson reader(0.01f);
  auto region = std::dynamic_pointer_cast<RegionAttachment>(
      reader.ReadAttachment(json::parse(R"({"x": 100, "y": -50, "rotation": 30})"), "1003"));
  ASSERT_TRUE(region);
  EXPECT_EQ(region->Name(), "1003");
  EXPECT_EQ(region->path, "1003");
  EXPECT_FLOAT_EQ(region->x, 1);
  EXPECT_FLOAT_EQ(region->y, -0.5f);
  EXPECT_FLOAT_EQ(region->rotation, 30);  // angles are not lengths
  EXPECT_FLOAT_EQ(region->width, 0.32f);  // 32 units square when the file gives no size
  EXPECT_FLOAT_EQ(region->height, 0.32f);

  auto mesh = std::dynamic_pointer_cast<MeshAttachment>(reader.ReadAttachment(
      json::parse(R"({"type": "mesh", "path": "hair", "vertices": [0, 0, 200, 0, 0, 100],
                      "uvs": [0, 1, 1, 1, 0, 0], "triangles": [0, 1, 2], "width": 200, "height": 100})"),
      "201"));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->path, "hair");
  EXPECT_EQ(mesh->vertices, (std::vector<float>{0, 0, 2, 0, 0, 1}));
  EXPECT_EQ(mesh->uvs, (std::vector<float>{0, 1, 1, 1, 0, 0}));
  EXPECT_FLOAT_EQ(mesh->width, 2);
}

TEST(SkeletonJsonAttachmentTest, AFaultyEntryNamesTheAttachment) {
  const std::vector<std::string> faulty = {
      R"([1, 2])",
      R"({"type": "clipping"})",
      R"({"width": 0})",
      R"({"type": "mesh", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0], "triangles": [0, 1, 2]})",
      R"({"type": "mesh", "vertices": [0, 0, 1, 0, 0, 1], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3]})",
  };
  for (const auto& text : faulty) {
    try {
      SkeletonJson(0.01f).ReadAttachment(json::parse(text), "left_arm_2_7");
      ADD_FAILURE() << "read " << text;
    } catch (const SkeletonDataException& e) {
      EXPECT_NE(std::string(e.what()).find("left_arm_2_7"), std::string::npos) << e.what();
    }
  }
}

TEST(RemappedCloneTest, DrawsTheSpriteWithACopyOfTheMaterialAndLeavesTheOriginal) {
  auto texture = Blank("sheet", 100, 50);
  // Sprite rectangles count rows from the bottom: this one is the top-right 40x20 of the sheet.
  auto sprite = std::make_shared<Sprite>("part", texture, Rect(60, 30, 40, 20));
  auto source = std::make_shared<Material>(*engine::Graphic::defaultGraphicMaterial());
  auto region = std::make_shared<RegionAttachment>("hat");
  region->width = 0.3f;
  region->u2 = region->v2 = 0.5f;

  auto clone = RemappedClone(region, sprite, *source);
  EXPECT_NE(clone.get(), region.get());
  EXPECT_FLOAT_EQ(clone->u, 0.6f);
  EXPECT_FLOAT_EQ(clone->u2, 1);
  EXPECT_FLOAT_EQ(clone->v, 0);
  EXPECT_FLOAT_EQ(clone->v2, 0.4f);
  EXPECT_FLOAT_EQ(static_cast<RegionAttachment&>(*clone).width, 0.3f);
  EXPECT_EQ(clone->texture, texture);
  ASSERT_TRUE(clone->material);
  EXPECT_NE(clone->material, source);
  EXPECT_EQ(clone->material->mainTexture(), texture);
  EXPECT_EQ(source->mainTexture(), nullptr);
  EXPECT_FLOAT_EQ(region->u2, 0.5f);
  EXPECT_EQ(region->texture, nullptr);

  auto mesh = std::make_shared<MeshAttachment>("skirt");
  mesh->vertices = {0, 0, 1, 0, 0, 1};
  auto linked = std::dynamic_pointer_cast<MeshAttachment>(RemappedClone(mesh, sprite, *source));
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->parentMesh, mesh);
  EXPECT_EQ(linked->vertices, mesh->vertices);
  // A clone of the clone follows the same source geometry.
  auto again = std::dynamic_pointer_cast<MeshAttachment>(RemappedClone(linked, sprite, *source));
  EXPECT_EQ(again->parentMesh, mesh);

  EXPECT_THROW(RemappedClone(region, nullptr, *source), std::invalid_argument);
}

class SkeletonGraphicTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    asset = std::make_shared<SkeletonDataAsset>("arm", skeleton_test::Arm(), Atlas::Read(kArmAtlas));
    page = Blank("arm.png", 64, 32);
    asset->SetPageTextures({page});
    auto canvas = MakeCanvas();
    graphic = Place("Arm", canvas, 0, 0, 100, 100)->AddComponent<SkeletonGraphic>();
    graphic->meshScale = 10;
    graphic->SetSkeletonDataAsset(asset);
    graphic->Initialize(false);
  }
  std::vector<engine::UIVertex> Rebuild() {
    graphic->UpdateGeometry();
    return graphic->mesh().vertices;
  }
  std::shared_ptr<SkeletonDataAsset> asset;
  std::shared_ptr<Texture2D> page;
  std::shared_ptr<SkeletonGraphic> graphic;
};

TEST_F(SkeletonGraphicTest, TheMeshIsThePosedAttachmentsInDrawOrderScaledToTheCanvas) {
  ASSERT_TRUE(graphic->skeleton());
  const auto vertices = Rebuild();
  ASSERT_EQ(vertices.size(), 8u);  // the sleeve's and the hand's quads
  EXPECT_EQ(graphic->mesh().indices.size(), 12u);
  auto& skeleton = *graphic->skeleton();
  const auto sleeve = static_cast<const RegionAttachment*>(skeleton.Slots()[0].GetAttachment())
                          ->ComputeWorldVertices(skeleton.Bones()[1]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(vertices[static_cast<std::size_t>(i)].position.x, sleeve[i * 2] * 10, 1e-4);
    EXPECT_NEAR(vertices[static_cast<std::size_t>(i)].position.y, sleeve[i * 2 + 1] * 10, 1e-4);
  }
  // The sleeve is the left half of the page: bottom left (0, 0), top right (0.5, 1).
  EXPECT_FLOAT_EQ(vertices[0].uv0.x, 0);
  EXPECT_FLOAT_EQ(vertices[0].uv0.y, 0);
  EXPECT_FLOAT_EQ(vertices[2].uv0.x, 0.5f);
  EXPECT_FLOAT_EQ(vertices[2].uv0.y, 1);
  // The hand's slot is tinted half transparent red.
  EXPECT_EQ(vertices[4].color.r, 255);
  EXPECT_EQ(vertices[4].color.g, 0);
  EXPECT_NEAR(vertices[4].color.a, 128, 1);
  // Both come from the one page, so one draw.
  ASSERT_EQ(graphic->drawRuns().size(), 1u);
  EXPECT_EQ(graphic->drawRuns()[0].indexCount, 12);
  EXPECT_EQ(graphic->drawRuns()[0].texture, page);
  EXPECT_EQ(graphic->drawRuns()[0].material, asset->PrimaryMaterial());
  EXPECT_EQ(asset->PrimaryMaterial()->mainTexture(), page);
}

TEST_F(SkeletonGraphicTest, AdvancingMovesTheMeshAndInitialisingAnewDiscardsTheSkeleton) {
  const auto before = Rebuild();
  graphic->animationState()->SetAnimation(0, "swing", false);
  graphic->Update(1);
  const auto after = Rebuild();
  // By then the hand shows "fist", a picture the atlas lacks: only the sleeve is drawn.
  ASSERT_EQ(after.size(), 4u);
  EXPECT_GT(std::abs(after[0].position.x - before[0].position.x), 1);

  auto old = graphic->skeleton();
  graphic->Initialize(false);
  EXPECT_EQ(graphic->skeleton(), old);
  graphic->Initialize(true);
  EXPECT_NE(graphic->skeleton(), old);
  const auto setup = Rebuild();
  EXPECT_NEAR(setup[0].position.x, before[0].position.x, 1e-4);
}

TEST_F(SkeletonGraphicTest, PicturesOfTheirOwnAreSeparateDrawsUntilAnOverrideTextureCoversAll) {
  auto own = Blank("own", 8, 8);
  auto clone = RemappedClone(asset->data()->DefaultSkin()->GetShared(1, "hand"), Sprite::Whole(own),
                             *asset->PrimaryMaterial());
  auto skin = std::make_shared<engine::skeleton::Skin>("dressed");
  skin->CopySkin(*asset->data()->DefaultSkin());
  skin->SetAttachment(1, "hand", clone);
  graphic->skeleton()->SetSkin(skin);
  graphic->skeleton()->SetToSetupPose();
  graphic->Update(0);
  const auto vertices = Rebuild();
  ASSERT_EQ(graphic->drawRuns().size(), 2u);
  EXPECT_EQ(graphic->drawRuns()[1].firstIndex, 6);
  EXPECT_EQ(graphic->drawRuns()[1].texture, own);
  EXPECT_EQ(graphic->drawRuns()[1].material, clone->material);
  EXPECT_FLOAT_EQ(vertices[6].uv0.x, 1);  // the whole of its own picture
  EXPECT_FLOAT_EQ(vertices[6].uv0.y, 1);

  auto packed = Blank("packed", 16, 16);
  graphic->SetOverrideTexture(packed);
  Rebuild();
  for (const auto& run : graphic->drawRuns())
    EXPECT_EQ(run.texture, packed);
  EXPECT_EQ(graphic->mainTexture(), packed);
  graphic->SetOverrideTexture(nullptr);
  EXPECT_EQ(graphic->mainTexture(), page);
}

TEST_F(SkeletonGraphicTest, ARegionStoredTurnedIsDrawnUpright) {
  // The sleeve stored turned: 32 wide and 16 tall as a picture, 16 across and 32 down the page.
  asset = std::make_shared<SkeletonDataAsset>(
      "arm", skeleton_test::Arm(),
      Atlas::Read(R"({"pages": [{"name": "arm.png", "width": 64, "height": 32, "regions": [
        {"name": "sleeve", "x": 16, "y": 0, "width": 32, "height": 16, "rotate": true}]}]})"));
  graphic->SetSkeletonDataAsset(asset);
  graphic->Initialize(true);
  const auto vertices = Rebuild();
  ASSERT_EQ(vertices.size(), 4u);  // the hand's picture is not on this page
  // Corners bottom left, bottom right, top right, top left of the picture; the page's columns 16 to 32
  // are u 0.25 to 0.5, and the picture's top edge lies down the stored rectangle's right side.
  const float expected[4][2] = {{0.25f, 1}, {0.25f, 0}, {0.5f, 0}, {0.5f, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(vertices[static_cast<std::size_t>(i)].uv0.x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(vertices[static_cast<std::size_t>(i)].uv0.y, expected[i][1]) << i;
  }
}

TEST_F(SkeletonGraphicTest, WithoutAnAssetThereIsNothingToDraw) {
  graphic->SetSkeletonDataAsset(nullptr);
  graphic->Initialize(true);
  EXPECT_EQ(graphic->skeleton(), nullptr);
  graphic->Update(1);
  EXPECT_TRUE(Rebuild().empty());
  EXPECT_TRUE(graphic->drawRuns().empty());
}

}  // namespace
