// Masks cut pointer hits to their shape and tell the renderer how to clip and stencil.
#include <gtest/gtest.h>

#include "FormsFixture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

using Names = std::vector<std::string>;

// Screen points used below follow from these two images: (150, 150) is in both, while (50, 50) is
// in the picture but outside the frame, so it shows whether a mask cuts the picture off.
class MaskTest : public FormsTest {
 protected:
  // A 100x100 frame at (100, 100) with a 300x300 picture inside it that covers (0, 0) to (300, 300).
  void SetUp() override {
    FormsTest::SetUp();
    frame = MakeImage("frame", MakeCanvas(), 100, 100, 100, 100);
    picture = MakeImage("picture", frame, -100, -100, 300, 300);
  }
  std::shared_ptr<Image> frame, picture;
};

TEST_F(MaskTest, HitsOutsideTheMaskNeverReachItsChildren) {
  struct Case {
    const char* name;
    // Applied to a fresh frame image in each case. A plain function pointer is enough because the
    // lambdas capture nothing.
    void (*setUp)(Image& frame);
    Names inside, outside;
  };
  // Hiding the mask's graphic changes nothing for hits, but disabling the mask does: the picture
  // can be hit outside the frame again, as with no mask.
  const Case cases[] = {
      {"no mask", [](Image&) {}, {"picture", "frame"}, {"picture"}},
      {"mask", [](Image& f) { f.gameObject()->AddComponent<Mask>(); }, {"picture", "frame"}, {}},
      {"hidden mask graphic",
       [](Image& f) { f.gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false); },
       {"picture", "frame"},
       {}},
      {"disabled mask",
       [](Image& f) { f.gameObject()->AddComponent<Mask>()->SetEnabled(false); },
       {"picture", "frame"},
       {"picture"}},
      {"rectangle mask",
       [](Image& f) { f.gameObject()->AddComponent<RectMask2D>(); },
       {"picture", "frame"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetForTests();
    // The images made for the previous case belong to the engine state just reset, so the fixture
    // is set up again and both members point to new ones.
    SetUp();
    c.setUp(*frame);
    Frame();
    EXPECT_EQ(HitNames({150, 150}), c.inside);
    EXPECT_EQ(HitNames({50, 50}), c.outside);
  }
}

// Half filled, the frame draws only x 100 to 150. At 180 neither the picture nor the frame itself
// is hit, although the point is inside the frame's rectangle.
TEST_F(MaskTest, TheMaskFollowsItsGraphicsShapeNotJustItsRectangle) {
  frame->gameObject()->AddComponent<Mask>();
  frame->SetType(Image::Type::Filled);
  frame->SetFillAmount(0.5f);
  Frame();
  EXPECT_EQ(HitNames({120, 150}), (Names{"picture", "frame"}));
  EXPECT_EQ(HitNames({180, 150}), Names{}) << "the right half is not drawn, so it does not mask in";

  // Pressing there reaches nothing, as the event system sees it.
  int clicks = 0;
  picture->gameObject()->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  Click({180, 150});
  EXPECT_EQ(clicks, 0);
  Click({120, 150});
  EXPECT_EQ(clicks, 1);
}

// A graphic's depth counts the enabled masks above it, not its own: the frame has 0, the picture
// and the inner mask 1, the leaf 2. Only the graphics that carry a mask write to the stencil.
TEST_F(MaskTest, StencilLevelsNestAndAHiddenMaskGraphicDrawsNoColour) {
  auto mask = frame->gameObject()->AddComponent<Mask>();
  auto inner = MakeImage("inner", picture, 0, 0, 10, 10);
  inner->gameObject()->AddComponent<Mask>();
  auto leaf = MakeImage("leaf", inner, 0, 0, 5, 5);
  struct Expect {
    std::shared_ptr<Image> graphic;
    int depth;
    bool writes;
  };
  for (const Expect& e :
       {Expect{frame, 0, true}, Expect{picture, 1, false}, Expect{inner, 1, true}, Expect{leaf, 2, false}}) {
    auto state = Mask::StencilFor(*e.graphic);
    EXPECT_EQ(state.depth, e.depth) << e.graphic->name();
    EXPECT_EQ(state.writesStencil, e.writes) << e.graphic->name();
    EXPECT_TRUE(state.drawsColor) << e.graphic->name();
  }
  mask->SetShowMaskGraphic(false);
  EXPECT_FALSE(Mask::StencilFor(*frame).drawsColor);
  // With the outer mask off, only the inner one is left above the leaf, so its depth falls from 2
  // to 1.
  mask->SetEnabled(false);
  EXPECT_EQ(Mask::StencilFor(*leaf).depth, 1);
}

TEST_F(MaskTest, RectangleMasksGiveTheRendererTheirIntersectionAndCullWhatIsOutside) {
  auto outer = frame->gameObject()->AddComponent<RectMask2D>();
  // The first number moves the low x edge in by 10, and the last moves the high y edge in by 20.
  outer->SetPadding({10, 0, 0, 20});
  auto window = Place("window", picture, 150, 150, 200, 200);
  window->AddComponent<RectMask2D>();
  auto inside = MakeImage("inside", window->transform(), 10, 10, 20, 20);
  // Lies in the picture but not in the window, so only the frame's mask applies. It starts at 250,
  // past the frame's edge at 200, and so is culled, though it still gets a clip.
  auto away = MakeImage("away", picture, 250, 250, 20, 20);

  auto clip = RectMask2D::ClipFor(*inside);
  ASSERT_TRUE(clip.has_value());
  // The frame less its padding is x 110..200, y 100..180; the window starts at (150, 150).
  EXPECT_EQ(clip->rect, Rect::MinMaxRect(150, 150, 200, 180));
  EXPECT_FALSE(clip->culled);
  auto awayClip = RectMask2D::ClipFor(*away);
  ASSERT_TRUE(awayClip.has_value());
  EXPECT_TRUE(awayClip->culled);
  // With no rectangle mask above it, a graphic gets no clip at all, which is distinct from being
  // culled.
  EXPECT_FALSE(RectMask2D::ClipFor(*MakeImage("free", frame->GetComponentInParent<Canvas>(), 0, 0, 5, 5)));

  // The padding narrows the hits too.
  EXPECT_EQ(HitNames({105, 150}), Names{});
  EXPECT_EQ(HitNames({115, 150}), (Names{"picture", "frame"}));
}
