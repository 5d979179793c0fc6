// Clips put their curves' values on an object tree: the transform's position, angles and scale, a
// layout rectangle's position and size, a graphic's colour; blended by weight, skipping bindings
// the tree lacks, and read from and written to their document form.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/media/AnimationClip.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"

using namespace engine;

namespace {

// Each test gets the tree root, Panel, Icon and a clip of one-second ramps, so the expected value
// at time t is first + t × (last - first). Two of the bindings have no target on purpose, which
// makes every sample in these tests also a check that such bindings do no harm.
class AnimationClipTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterUiComponents();
    root = GameObject::CreateWithRectTransform("root");
    panel = GameObject::CreateWithRectTransform("Panel");
    panel->transform()->SetParent(root->transform(), false);
    auto iconObject = GameObject::CreateWithRectTransform("Icon");
    iconObject->transform()->SetParent(panel->transform(), false);
    icon = iconObject->AddComponent<Image>();

    clip = std::make_shared<AnimationClip>("show");
    // The first argument is a path of child names counted from the sampled object. The empty path
    // means that object itself, which is why the tests sample root and not panel.
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
    clip->SetCurve("", "Transform", "localEulerAngles.z", AnimationCurve::Linear(0, 0, 1, 80));
    clip->SetCurve("", "Transform", "localScale.y", AnimationCurve::Linear(0, 1, 1, 3));
    clip->SetCurve("Panel", "RectTransform", "anchoredPosition.y", AnimationCurve::Linear(0, -100, 1, 0));
    clip->SetCurve("Panel", "RectTransform", "sizeDelta.x", AnimationCurve::Linear(0, 50, 1, 150));
    // The icon carries an Image, yet the curve names Graphic: the binding has to find a component
    // through its base type.
    clip->SetCurve("Panel/Icon", "Graphic", "color.a", AnimationCurve::Linear(0, 0, 1, 1));
    // Panel has no child called Missing, so this path leads nowhere.
    clip->SetCurve("Panel/Missing", "Transform", "localScale.x", AnimationCurve::Constant(0, 1, 9));
    // Panel exists but has no graphic. The value 0 differs from the icon's red of 1, so a binding
    // that slipped through to the child would show.
    clip->SetCurve("Panel", "Graphic", "color.r", AnimationCurve::Constant(0, 1, 0));
  }
  std::shared_ptr<GameObject> root, panel;
  std::shared_ptr<Image> icon;
  std::shared_ptr<AnimationClip> clip;
};

TEST_F(AnimationClipTest, SamplingPutsEveryBoundPropertyAtItsCurvesValue) {
  // Half way along each ramp: 0 to 80 gives 40 degrees, 1 to 3 gives a scale of 2, -100 to 0 gives
  // -50, and 50 to 150 gives 100.
  clip->SampleAnimation(root, 0.5f);
  auto t = root->transform();
  EXPECT_NEAR(t->localPosition().x, 5, 1e-4);
  EXPECT_NEAR(t->localEulerAngles().z, 40, 1e-3);
  EXPECT_NEAR(t->localScale().y, 2, 1e-4);
  EXPECT_NEAR(t->localScale().x, 1, 1e-6) << "channels without a curve keep their value";
  auto rect = std::dynamic_pointer_cast<RectTransform>(panel->transform());
  EXPECT_NEAR(rect->anchoredPosition().y, -50, 1e-4);
  EXPECT_NEAR(rect->sizeDelta().x, 100, 1e-4);
  EXPECT_NEAR(icon->color().a, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(icon->color().r, 1) << "the panel has no graphic: its binding is skipped";
  EXPECT_FLOAT_EQ(clip->length(), 1);
}

TEST_F(AnimationClipTest, AWeightedSampleMovesPartOfTheWay) {
  root->transform()->SetLocalPosition({20, 0, 0});
  // The weight blends from the value the object has now, so the start position must be set first.
  // The curve ends at 10, and a quarter of the way from 20 to 10 is 17.5.
  clip->Sample(*root, 1.0f, 0.25f);
  EXPECT_NEAR(root->transform()->localPosition().x, 20 + (10 - 20) * 0.25f, 1e-4);
}

TEST_F(AnimationClipTest, DocumentFormRoundTripsAndSkipsWhatItCannotRead) {
  AnimationEvent hit;
  hit.time = 0.75f;
  hit.functionName = "OnHit";
  hit.intParameter = 3;
  clip->AddEvent(hit);
  clip->SetWrapMode(WrapMode::Loop);
  std::string error;
  // The name passed in is only a fallback: the document carries "show", and that is what the copy
  // is called.
  auto copy = AnimationClip::FromJson(clip->ToJson(), "copy", &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(copy->name(), "show");
  EXPECT_EQ(copy->curves().size(), clip->curves().size());
  EXPECT_EQ(copy->events(), clip->events());
  EXPECT_TRUE(copy->isLooping());
  // Sampling the copy shows that its keys and tangents came through as well as the counts: a
  // quarter of the ramp from 0 to 10 is 2.5.
  copy->SampleAnimation(root, 0.25f);
  EXPECT_NEAR(root->transform()->localPosition().x, 2.5f, 1e-4);

  // The second curve has no property and the first event has no function. Each is dropped alone
  // while its neighbour is kept, and the unknown wrap mode does not stop the load either.
  auto doc = nlohmann::ordered_json::parse(R"({"length": 2, "wrapMode": "backwards",
      "curves": [{"type": "Transform", "property": "localPosition.y", "keys": [[0, 1]]}, {"type": "Transform"}],
      "events": [{"time": 0.5}, {"time": 1, "function": "Done"}]})");
  error.clear();
  auto partial = AnimationClip::FromJson(doc, "partial", &error);
  EXPECT_NE(error, "");
  EXPECT_EQ(partial->curves().size(), 1u);
  ASSERT_EQ(partial->events().size(), 1u);
  EXPECT_FLOAT_EQ(partial->length(), 2) << "the document's length is longer than its keys";
}

}  // namespace
