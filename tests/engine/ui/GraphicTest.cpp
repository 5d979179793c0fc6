/*
 * Checks when graphics rebuild their meshes, what those meshes hold, and which graphics a screen
 * point hits, front to back. Both suite names are aliases of the same UI fixture, so they differ
 * only in the name they report. Mesh tests change a graphic, run a frame or force the canvases to
 * update, and only then read the vertices, since a setter merely marks the graphic dirty. Hit
 * tests place images at known pixels and compare the names found under a point, in order, with no
 * frame run in between.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/ui/RawImage.h"

using namespace engine;

namespace {
// Shifts every vertex right by `dx`: stands for the outline and gradient effects.
class ShiftEffect : public BaseMeshEffect {
 public:
  float dx = 10;
  // Works on a copy of each vertex: it is read out, moved and written back, and without the write
  // the mesh would stay as it was.
  void ModifyMesh(VertexHelper& vh) override {
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      vh.PopulateUIVertex(v, i);
      v.position.x += dx;
      vh.SetUIVertex(v, i);
    }
  }
};
}  // namespace

using GraphicRebuild = UiTest;

// Two colour changes before the frame cost one rebuild, because each only marks the graphic dirty.
// The mesh then carries the last colour set, blue.
TEST_F(GraphicRebuild, DirtyGraphicIsRebuiltOnceInTheFramesLayoutPhase) {
  auto canvas = MakeCanvas();
  auto image = MakeImage("img", canvas, 10, 20, 100, 50);
  EXPECT_TRUE(image->verticesDirty());
  EXPECT_EQ(image->rebuildCount(), 0);

  image->SetColor(Color::red());
  image->SetColor(Color::blue());
  Frame();
  EXPECT_EQ(image->rebuildCount(), 1);
  ASSERT_EQ(image->mesh().vertices.size(), 4u);
  EXPECT_EQ(image->mesh().vertices[0].color, Color32(0, 0, 255, 255));
  Frame();
  EXPECT_EQ(image->rebuildCount(), 1) << "a clean graphic is not rebuilt";
}

TEST_F(GraphicRebuild, MeshEffectsRewriteTheMeshAndSwitchingThemMarksItDirty) {
  auto canvas = MakeCanvas();
  auto image = MakeImage("img", canvas, 0, 0, 100, 50);
  auto effect = image->gameObject()->AddComponent<ShiftEffect>();
  Canvas::ForceUpdateCanvases();
  // Read while the effect is on, so it already includes the shift of 10. That is why the position
  // expected after switching the effect off is left - 10.
  float left = image->mesh().vertices[0].position.x;

  effect->SetEnabled(false);
  EXPECT_TRUE(image->verticesDirty());
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(image->mesh().vertices[0].position.x, left - 10);
}

TEST_F(GraphicRebuild, ImageUsesTheSpriteRegionOfItsTexture) {
  auto canvas = MakeCanvas();
  auto image = MakeImage("img", canvas, 0, 0, 64, 64);
  auto texture = std::make_shared<Texture2D>("atlas", 128, 64, std::vector<uint8_t>(128 * 64 * 4));
  image->SetSprite(std::make_shared<Sprite>("btn_return", texture, Rect(64, 0, 64, 64)));
  EXPECT_EQ(image->spriteName(), "btn_return");
  Canvas::ForceUpdateCanvases();
  const auto& v = image->mesh().vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].uv0.x, 0.5f);
  EXPECT_FLOAT_EQ(v[2].uv0.x, 1.0f);
}

using Raycasting = UiTest;

TEST_F(Raycasting, HitsComeFrontmostFirst) {
  auto back = MakeCanvas("Back", 0);
  auto front = MakeCanvas("Front", 5);
  MakeImage("panel", back, 0, 0, 400, 400);
  auto button = MakeImage("button", back, 10, 10, 100, 100);
  MakeImage("icon", button, 10, 10, 10, 10);  // 20..30 on screen
  MakeImage("overlay", front, 0, 0, 50, 50);

  // All four images cover (25, 25). The canvas made with 5 comes before the one made with 0, and
  // within a canvas a child comes before its parent.
  EXPECT_EQ(HitNames({25, 25}), (std::vector<std::string>{"overlay", "icon", "button", "panel"}));
  // (60, 60) is past the overlay, which ends at 50, and the icon, which ends at 30, but still
  // inside the button, which spans 10 to 110.
  EXPECT_EQ(HitNames({60, 60}), (std::vector<std::string>{"button", "panel"}));
  EXPECT_EQ(HitNames({500, 500}), std::vector<std::string>{});
}

// Three images lie over the panel at (50, 50), and each is ruled out in a different way: its
// raycast flag, its inactive object or its disabled component. The hit falls through to the panel.
TEST_F(Raycasting, SkipsWhatCannotBeHit) {
  auto canvas = MakeCanvas();
  MakeImage("panel", canvas, 0, 0, 400, 400);
  MakeImage("label", canvas, 0, 0, 100, 100)->SetRaycastTarget(false);
  MakeImage("hidden", canvas, 0, 0, 100, 100)->gameObject()->SetActive(false);
  MakeImage("off", canvas, 0, 0, 100, 100)->SetEnabled(false);
  EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{"panel"});
}

namespace {
// The limit is in screen pixels, not in the graphic's own space. It cuts the image below in half
// only because that image starts at x = 0 and is 100 wide.
class LeftHalfOnly : public Behaviour, public ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera*) override { return screenPoint.x < 50; }
};
}  // namespace

TEST_F(Raycasting, RaycastFilterVetoesHits) {
  auto canvas = MakeCanvas();
  auto round = MakeImage("round", canvas, 0, 0, 100, 100);
  round->gameObject()->AddComponent<LeftHalfOnly>();
  EXPECT_EQ(HitNames({25, 50}), std::vector<std::string>{"round"});
  EXPECT_EQ(HitNames({75, 50}), std::vector<std::string>{});
}

// The camera shows 6 world units from bottom to top, yet the points given are still screen pixels:
// (50, 50) hits the 100x100 image and (150, 50) misses it. The hit test therefore has to convert
// through the canvas's camera.
TEST_F(Raycasting, CameraCanvasIsHitThroughItsCamera) {
  auto camObject = GameObject::Create("Camera");
  auto camera = camObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 3;
  camObject->transform()->SetPosition({0, 0, -10});
  auto canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  MakeImage("corner", canvas, 0, 0, 100, 100);
  EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{"corner"});
  EXPECT_EQ(HitNames({150, 50}), std::vector<std::string>{});
}

// The two flags act separately. With blocksRaycasts off, neither the panel nor the button in it is
// hit; with interactable off, both are still hit but the button refuses interaction.
TEST_F(Raycasting, CanvasGroupsStopHitsAndInteractionBelowThem) {
  auto canvas = MakeCanvas();
  auto panel = MakeImage("panel", canvas, 0, 0, 400, 400);
  auto button = MakeButton("ok", panel, 10, 10, 100, 100);
  auto group = panel->gameObject()->AddComponent<CanvasGroup>();

  group->blocksRaycasts = false;
  EXPECT_EQ(HitNames({50, 50}), std::vector<std::string>{});
  group->blocksRaycasts = true;
  group->interactable = false;
  EXPECT_EQ(HitNames({50, 50}), (std::vector<std::string>{"ok", "panel"}));
  EXPECT_FALSE(button->IsInteractable());

  auto inner = button->gameObject()->AddComponent<CanvasGroup>();
  // The check climbs from the button through its parents. The button's own group stops the climb,
  // so the panel's interactable = false no longer reaches it.
  inner->ignoreParentGroups = true;
  EXPECT_TRUE(button->IsInteractable()) << "a group that ignores its parents ends the climb";
}

// The rectangle starts at u 0.5 and is 0.5 wide, so the quad shows the right half of the texture,
// u 0.5 to 1, stretched over the full 160 pixels.
TEST_F(GraphicRebuild, RawImageDrawsItsUvRect) {
  auto canvas = MakeCanvas();
  auto raw = Place("video", canvas, 0, 0, 160, 90)->AddComponent<RawImage>();
  raw->SetUvRect(Rect(0.5f, 0, 0.5f, 1));
  Canvas::ForceUpdateCanvases();
  const auto& v = raw->mesh().vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].uv0.x, 0.5f);
  EXPECT_FLOAT_EQ(v[2].uv0.x, 1.0f);
  EXPECT_FLOAT_EQ(v[2].position.x, 160.0f);
}
