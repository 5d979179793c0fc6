// The button and tab components built from scene documents, wired as authored views are, and the
// scene-wide click sound over every loaded scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AudioClip.h"
#include "engine/core/Camera.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiFixture.h"
#include "widgets/BtnEvent.h"
#include "widgets/ButtonComponents.h"
#include "widgets/LookAtCameraYRotationOnly.h"
#include "widgets/MyButton.h"
#include "widgets/MyEvent.h"
#include "widgets/MyFitter.h"
#include "widgets/MyTabPannel.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::SceneManager;
using json = nlohmann::ordered_json;

namespace {

// Refs point at ids, so the panel can name objects 10 and 20 before they appear in the text. The
// numbers feed the checks below: Label rests at y 12 and measures 80 by 24, and Eye stands 5 units
// along x from Badge.
const char* const VIEW = R"({"objects": [
  {"name": "View", "rectTransform": {},
   "components": [{"type": "Canvas"}, {"type": "MyTabPannel", "fields": {"Btns": {"ref": 10}, "Tabs": {"ref": 20}}}],
   "children": [
     {"id": 10, "name": "Btns", "rectTransform": {}, "children": [
       {"name": "b0", "rectTransform": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
       {"name": "b1", "rectTransform": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
     {"id": 20, "name": "Tabs", "rectTransform": {}, "children": [
       {"name": "t0", "rectTransform": {}}, {"name": "t1", "rectTransform": {}}]},
     {"name": "Buy", "rectTransform": {},
      "components": [{"type": "MyButton", "fields": {"Content": {"ref": 31}, "myData": "item-7"}},
                     {"type": "MyEvent", "fields": {"Ping": 1.5}},
                     {"type": "MyFitter", "fields": {"Child": {"ref": 31}}}],
      "children": [{"id": 31, "name": "Label", "rectTransform": {"anchoredPosition": [0, 12], "sizeDelta": [80, 24]}}]},
     {"name": "Badge", "components": [{"type": "LookAtCameraYRotationOnly", "fields": {"cameraToLookAt": {"ref": 40}}}]},
     {"id": 40, "name": "Eye", "transform": {"position": [5, 0, 0]}, "components": [{"type": "Camera"}]}
   ]}
]})";

class ButtonsSceneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterButtonComponents();
  }
  void TearDown() override {
    // The resolver set by a test captures that test's locals by reference, so it must not stay
    // installed once the test body has returned.
    SceneManager::SetAssetResolver(nullptr);
    UiTest::TearDown();
  }

  // The text is parsed anew on each call, so loading VIEW twice gives two scenes with objects of
  // their own.
  static engine::Scene Load(const std::string& text, const std::string& name, LoadSceneMode mode) {
    return SceneManager::LoadSceneFromAsset(engine::SceneAsset(json::parse(text)), name, mode);
  }
  // Paths start below the first root, so "Buy" means View's child. The scene must have at least
  // one root; a path that leads nowhere gives null.
  static std::shared_ptr<GameObject> Find(const engine::Scene& scene, const std::string& path) {
    auto t = scene.GetRootGameObjects().front()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

TEST_F(ButtonsSceneTest, AuthoredFieldsAndReferencesReachTheComponents) {
  auto scene = Load(VIEW, "Shop", LoadSceneMode::Single);
  // The components do their start work in this frame. Before it the tab buttons have no listeners
  // and the fitter has copied nothing.
  Frame();
  auto view = scene.GetRootGameObjects().front();
  auto buy = Find(scene, "Buy");
  auto label = Find(scene, "Buy/Label");
  ASSERT_TRUE(buy && label);

  auto pannel = view->GetComponent<MyTabPannel>();
  ASSERT_NE(pannel, nullptr);
  // The panel begins with tab 0 as the previous one, so this click hides page t0, shows page t1
  // and hides the clicked b1.
  Find(scene, "Btns/b1")->GetComponent<engine::Button>()->onClick().Invoke();
  EXPECT_FALSE(Find(scene, "Btns/b1")->activeSelf());
  EXPECT_FALSE(Find(scene, "Tabs/t0")->activeSelf());
  EXPECT_TRUE(Find(scene, "Tabs/t1")->activeSelf());

  auto button = buy->GetComponent<MyButton>();
  EXPECT_EQ(button->myData, "item-7");
  button->Down();
  // Label's authored y of 12 less the press depth of 2 gives 10.
  EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 10);
  EXPECT_FLOAT_EQ(buy->GetComponent<MyEvent>()->Ping, 1.5f);
  EXPECT_TRUE(buy->GetComponent<MyFitter>()->done());
  // Label's height is already 24, not 0, so the first frame both copies the size and finishes the
  // fitter.
  EXPECT_EQ(std::static_pointer_cast<engine::RectTransform>(buy->transform())->sizeDelta(),
            (engine::Vector2{80, 24}));

  // Eye lies straight along positive x from Badge, so forward must turn from z to x.
  auto forward = Find(scene, "Badge")->transform()->forward();
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
}

TEST_F(ButtonsSceneTest, BtnEventReachesTheButtonsOfEveryLoadedScene) {
  auto clip = engine::AudioClip::Create("click", 800, 1, 8000);
  SceneManager::SetAssetResolver([&](const std::string& path, const std::string&) {
    return path == "Music/button/click" ? clip : nullptr;
  });
  auto shop = Load(VIEW, "Shop", LoadSceneMode::Single);
  // Additive keeps Shop loaded; a second Single load would replace it and leave one scene.
  auto overlay = Load(VIEW, "Overlay", LoadSceneMode::Additive);
  ASSERT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetSceneAt(0), shop);
  EXPECT_EQ(SceneManager::GetSceneAt(1), overlay);
  // With two scenes the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_THROW(SceneManager::GetSceneAt(2), std::out_of_range);
  EXPECT_THROW(SceneManager::GetSceneAt(-1), std::out_of_range);

  // Created after both loads, because the component gathers its buttons once, at start.
  auto sounds = GameObject::Create("Sounds")->AddComponent<BtnEvent>();
  Frame();
  // Vector equality compares pointers in order: Shop's buttons come before Overlay's, and b0
  // before b1. Buy is absent because it carries MyButton, not engine::Button.
  std::vector<std::shared_ptr<engine::Button>> expected;
  for (const auto& scene : {shop, overlay})
    for (const char* path : {"Btns/b0", "Btns/b1"})
      expected.push_back(Find(scene, path)->GetComponent<engine::Button>());
  EXPECT_EQ(sounds->buttons(), expected);
}

}  // namespace
