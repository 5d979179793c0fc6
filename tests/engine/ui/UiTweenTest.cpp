// Graphic and canvas-group tweens, and tween animations built from scene documents.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TweenAnimation.h"
#include "engine/ui/TweenComponents.h"
#include "engine/ui/UiTweens.h"

using engine::Color;
using engine::TweenAnimation;
using engine::Tweens;
using engine::UiTweens;

namespace {

class UiTween : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RegisterTweenComponents();
    Frame(0);
  }
  void TearDown() override {
    Tweens::Clear();
    UiTest::TearDown();
  }
};

TEST_F(UiTween, GraphicsAndGroupsTweenColourAndAlpha) {
  auto image = engine::GameObject::CreateWithRectTransform("Image")->AddComponent<engine::Image>();
  auto faded = engine::GameObject::CreateWithRectTransform("Faded")->AddComponent<engine::Image>();
  auto group = engine::GameObject::CreateWithRectTransform("Group")->AddComponent<engine::CanvasGroup>();
  image->SetColor(Color(0, 0, 0, 1));
  faded->SetColor(Color(1, 0, 0, 1));
  UiTweens::GraphicColor(image, Color(1, 0.5f, 0, 0), 1);
  UiTweens::GraphicFade(faded, 0, 1);
  UiTweens::GroupFade(group, 0.5f, 1);
  Frame(0.5);
  EXPECT_EQ(image->color(), Color(0.5f, 0.25f, 0, 0.5f));
  EXPECT_EQ(faded->color(), Color(1, 0, 0, 0.5f)) << "a fade keeps the colour";
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  engine::GameObject::Destroy(faded->gameObject());
  Frame(0.5);
  EXPECT_EQ(image->color(), Color(1, 0.5f, 0, 0));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(UiTween, TweenAnimationsComeFromSceneDocuments) {
  auto document = nlohmann::ordered_json::parse(R"({"objects": [
    {"name": "Fader", "rectTransform": {},
     "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 1]}},
                    {"type": "TweenAnimation", "fields": {"kind": 8, "endValueFloat": 0, "duration": 1,
                                                          "ease": 0, "loops": 2, "loopType": 1, "id": "blink"}}]},
    {"name": "Mover",
     "components": [{"type": "TweenAnimation", "fields": {"kind": 1, "endValueV3": [4, 0, 0], "duration": 2,
                                                          "ease": 0, "autoPlay": false}}]}
  ]})");
  engine::SceneManager::LoadSceneFromAsset(engine::SceneAsset(document), "Tweened");
  auto fader = engine::GameObject::Find("Fader");
  auto mover = engine::GameObject::Find("Mover");
  ASSERT_TRUE(fader && mover);
  auto animation = mover->GetComponent<TweenAnimation>();
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->kind, TweenAnimation::Kind::LocalMove);
  EXPECT_FALSE(animation->autoPlay);
  Frame(0.5);  // Start makes the tweens; they first move on the next frame
  Frame(0.5);
  EXPECT_FLOAT_EQ(fader->GetComponent<engine::Image>()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 0) << "waits for Play";
  animation->Play();
  Frame(1);
  EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 2);
  EXPECT_FLOAT_EQ(fader->GetComponent<engine::Image>()->color().a, 0.5f) << "on its way back";
  EXPECT_EQ(Tweens::KillById("blink"), 1);
  engine::GameObject::Destroy(mover);
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "a destroyed animation kills its tween";
}

}  // namespace
