// The frame as draw runs: what is drawn, in which order, and which graphics share a draw call.
// No GL is needed; the runs are what the GL pass executes one call each.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/render/FrameCollector.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// What the expectations compare instead of whole runs: the name of the graphic that opened a run
// and how many items it holds. The count is what tells one shared run of three from three runs of
// one.
struct RunSummary {
  std::string first;
  int items;
  bool operator==(const RunSummary&) const = default;
};

// Stands in the struct's own namespace so that gtest finds it by argument-dependent lookup, and a
// failed comparison prints "i0 x3" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RunSummary& r) {
  return os << r.first << " x" << r.items;
}

}  // namespace

class RenderListTest : public RenderTest {
 protected:
  // Lays out a frame, collects it into `list` and shortens each run to its summary. The full runs
  // and the vertices stay in `list`, so several tests call this only to fill it and drop the
  // result.
  std::vector<RunSummary> Runs() {
    Frame();
    FrameCollector::Collect(list, WIDTH, HEIGHT);
    std::vector<RunSummary> out;
    for (const auto& run : list.runs())
      out.push_back({run.firstName, run.items});
    return out;
  }
  // Holds the frame of the latest Runs() call, so read it only after one.
  RenderList list;
};

// Sharing depends on being neighbours in drawing order, not only on equal state: "a", "o", "a"
// gives three runs of one, because i2 may not be drawn before i1 to join i0.
TEST_F(RenderListTest, ConsecutiveGraphicsWithTheSameMaterialAndTextureShareOneRun) {
  auto atlas = TwoTone(8, 8, {255, 0, 0, 255}, {0, 0, 255, 255});
  auto other = TwoTone(8, 8, {0, 255, 0, 255}, {0, 255, 0, 255});
  // One material for all "m" images, so that two neighbours can still merge. They use the atlas
  // too, which leaves the material as the only thing that can split "a" from "m".
  auto tinted = std::make_shared<Material>(Shader::Find(Shader::UI_DEFAULT));
  struct Case {
    const char* name;
    std::vector<const char*> textures;  // per image: "a" (atlas), "o" (other), "m" (atlas, own material)
    std::vector<RunSummary> runs;
  };
  const Case cases[] = {
      {"one texture", {"a", "a", "a"}, {{"i0", 3}}},
      {"a texture between", {"a", "o", "a"}, {{"i0", 1}, {"i1", 1}, {"i2", 1}}},
      {"runs of two", {"a", "a", "o", "o"}, {{"i0", 2}, {"i2", 2}}},
      {"another material", {"a", "m", "m", "a"}, {{"i0", 1}, {"i1", 2}, {"i3", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp() has to follow the reset, as it builds the scene helpers and the renderer again.
    // Without a fresh engine the images of the case before would add runs to this one.
    Engine::ResetForTests();
    SetUp();
    auto canvas = MakeCanvas();
    for (size_t i = 0; i < c.textures.size(); ++i) {
      // Ten wide and ten apart, the images touch but do not overlap; the collector is still
      // expected to keep sibling order rather than regroup them by texture.
      auto image = MakeImage("i" + std::to_string(i), canvas, 10.0f * i, 10, 10, 10);
      std::string kind = c.textures[i];
      image->SetSprite(Sprite::Whole(kind == "o" ? other : atlas));
      if (kind == "m") image->SetMaterial(tinted);
    }
    EXPECT_EQ(Runs(), c.runs);
  }
}

TEST_F(RenderListTest, CanvasesGoBySortingOrderAndNestedOnesThatSortOnTheirOwnJoinThem) {
  auto back = MakeCanvas("back", 0);
  auto front = MakeCanvas("front", 5);
  // The front image is made before the back one, so creation order of the images cannot produce
  // the expected result.
  MakeImage("front image", front, 0, 0, 10, 10);
  MakeImage("back image", back, 0, 0, 10, 10);
  // A nested canvas that sorts on its own is drawn after everything below order 7, its parent too;
  // one that does not is drawn inline, in sibling order.
  auto nestedObject = Place("nested", back, 0, 0, 10, 10);
  auto nested = nestedObject->AddComponent<Canvas>();
  // Order 7 is above the front canvas's 5, so this image must come last of all although its
  // parent, at order 0, comes first.
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(7);
  MakeImage("nested image", nested, 0, 0, 10, 10);
  auto inlineObject = Place("inline", back, 0, 0, 10, 10);
  inlineObject->AddComponent<Canvas>();
  MakeImage("inline image", inlineObject->GetComponent<Canvas>(), 0, 0, 10, 10);
  MakeImage("last child", back, 0, 0, 10, 10);

  // A texture each, so that no two images share a run and the runs show the drawing order.
  for (auto& image : back->gameObject()->GetComponentsInChildren<Image>())
    image->SetSprite(Sprite::Whole(TwoTone(2, 2, {}, {})));
  for (auto& image : front->gameObject()->GetComponentsInChildren<Image>())
    image->SetSprite(Sprite::Whole(TwoTone(2, 2, {}, {})));
  std::vector<std::string> order;
  Runs();
  for (const auto& run : list.runs())
    order.push_back(run.firstName);
  EXPECT_EQ(order, (std::vector<std::string>{"back image", "inline image", "last child", "front image",
                                             "nested image"}));
}

// Each mask appears twice, once before its children and once after them, so two nested masks
// around one image make five runs.
TEST_F(RenderListTest, MasksRaiseTheStencilForTheirChildrenAndLowerItAfter) {
  auto canvas = MakeCanvas();
  auto outer = MakeImage("outer", canvas, 0, 0, 100, 100);
  outer->gameObject()->AddComponent<Mask>();
  auto inner = MakeImage("inner", outer, 10, 10, 50, 50);
  // A hidden mask still needs its push run to write the stencil; only its colour output is
  // switched off.
  inner->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
  MakeImage("content", inner, 0, 0, 20, 20);
  MakeImage("after", canvas, 0, 0, 10, 10);
  Runs();
  struct Expected {
    std::string name;
    StencilMode mode;
    int ref;
    bool colour;
  };
  // A push carries the depth it starts from, a pop the depth it leaves: outer pushes at 0, inner
  // at 1, content tests for 2, then the pops go back from 2 and from 1. Pops write no colour, or
  // the masks would be painted over their children.
  const Expected expected[] = {
      {"outer", StencilMode::Push, 0, true},   {"inner", StencilMode::Push, 1, false},
      {"content", StencilMode::Test, 2, true}, {"inner", StencilMode::Pop, 2, false},
      {"outer", StencilMode::Pop, 1, false},   {"after", StencilMode::Off, 0, true},
  };
  // Stops the test here on a mismatch, since the loop below indexes the runs by the expected
  // count.
  ASSERT_EQ(list.runs().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const DrawRun& run = list.runs()[i];
    EXPECT_EQ(run.firstName, expected[i].name);
    EXPECT_EQ(run.state.stencil, expected[i].mode);
    EXPECT_EQ(run.state.stencilRef, expected[i].ref);
    EXPECT_EQ(run.state.colorWrite, expected[i].colour);
  }
}

TEST_F(RenderListTest, RectangleMasksClipToPixelsAndSkipWhatLiesOutside) {
  auto canvas = MakeCanvas();
  auto viewport = Place("viewport", canvas, 20, 30, 40, 50);
  viewport->AddComponent<RectMask2D>();
  // Reaches from x 30 to 130 while the viewport ends at 60. It is kept whole and left to the
  // scissor; the next image starts at 220, wholly outside, and gets no run.
  MakeImage("inside", viewport->GetComponent<RectMask2D>(), 10, 10, 100, 10);
  MakeImage("outside", viewport->GetComponent<RectMask2D>(), 200, 10, 10, 10);
  MakeImage("unclipped", canvas, 0, 0, 10, 10);
  Runs();
  ASSERT_EQ(list.runs().size(), 2u);
  EXPECT_EQ(list.runs()[0].firstName, "inside");
  ASSERT_TRUE(list.runs()[0].state.scissor);
  EXPECT_EQ(*list.runs()[0].state.scissor, (PixelRect{20, 30, 40, 50}));
  EXPECT_EQ(list.runs()[1].firstName, "unclipped");
  EXPECT_FALSE(list.runs()[1].state.scissor);
}

TEST_F(RenderListTest, CanvasGroupsScaleTheVertexAlphaOfEverythingBelowThem) {
  auto canvas = MakeCanvas();
  auto panel = Place("panel", canvas, 0, 0, 50, 50);
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto image = MakeImage("image", panel->GetComponent<CanvasGroup>(), 0, 0, 10, 10);
  image->SetColor(Color(1, 1, 1, 0.5f));
  auto loose = Place("loose", panel->GetComponent<CanvasGroup>(), 0, 0, 10, 10);
  auto own = loose->AddComponent<CanvasGroup>();
  own->ignoreParentGroups = true;
  loose->AddComponent<Image>();
  Runs();
  // Four vertices per image in drawing order: 0 to 3 belong to "image", 4 to 7 to "loose". The
  // first alpha is 0.5 x 0.5 x 255 = 63.75, rounded to 64.
  ASSERT_EQ(list.vertices().size(), 8u);
  EXPECT_EQ(list.vertices()[0].color[3], 64) << "0.5 of the colour's 128";
  EXPECT_EQ(list.vertices()[4].color[3], 255) << "a group that ignores its parents";
}

TEST_F(RenderListTest, LinesComeBeforeOverlayCanvasesAndTheGuiLast) {
  auto canvas = MakeCanvas();
  MakeImage("image", canvas, 0, 0, 10, 10);
  auto lineObject = GameObject::Create("line");
  auto line = lineObject->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {50, 50, 0}});
  // The line is created after the image, so its place in front comes from the collector and not
  // from creation order.
  EXPECT_EQ(Runs(), (std::vector<RunSummary>{{"line", 1}, {"image", 1}}));
}
