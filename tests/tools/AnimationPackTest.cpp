// Animation content end to end: a controller and the clip it names are packed by the packer, the
// game's asset manager loads the controller by its path (its bundle's dependency on the clip's
// bundle opened first), and an animator plays it.
#include <gtest/gtest.h>

#include "assets/AssetManager.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AnimationAssets.h"
#include "engine/media/Animator.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

namespace {

using MyUtils::AssetManager;

// Writes a small content folder, packs it into a zip package and points the engine's data path at
// it, so the test reads the content through the same asset manager calls a game makes. SetUp
// registers the animation types before packing and installs the manager's hooks after the paths
// are set. The test then follows one controller from its manifest entry, through loading, to an
// animator that moves a transform.
class AnimationPackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAnimationTypes();
    const std::string content = dir.File("content");
    bundletest::WriteFile(content + "/animations/chat/face1.controller", R"({
      "parameters": [{"name": "pop", "type": "trigger"}],
      "states": [
        {"name": "idle", "clip": {"asset": "animations/clips/blink.anim"}},
        {"name": "pop", "length": 0.5, "loop": false}],
      "transitions": [{"from": "idle", "to": "pop", "conditions": [{"parameter": "pop", "mode": "if"}]}]})");
    // The file is Blink.anim while the controller refers to blink.anim, so the test also covers a
    // reference whose letter case differs from the file's.
    bundletest::WriteFile(content + "/animations/clips/Blink.anim", R"({"wrapMode": "loop",
      "curves": [{"type": "Transform", "property": "localScale.y", "keys": [[0, 1], [0.5, 0.2], [1, 1]],
                  "tangents": "linear"}]})");
    package = dir.File("game.apk");
    shellpack::WritePackage(shellpack::BuildContent(content, "1.0", ""), package, false);
    engine::Application::SetDataPath(package);
    engine::Application::SetPersistentDataPath(dir.File("data"));
    AssetManager::ResetForTests();
    AssetManager::InstallEngineHooks();
  }
  void TearDown() override {
    // The scene source, the resolver and the manager's state are static and would outlive this
    // test, so they are cleared before the base fixture tears down.
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    AssetManager::ResetForTests();
    EngineTest::TearDown();
  }
  bundletest::TempDir dir;
  std::string package;
};

TEST_F(AnimationPackTest, APackedControllerLoadsByPathWithTheClipItNames) {
  auto manifest = AssetManager::GetManifest();
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->GetDirectDependencies("animations/chat.ab"),
            (std::vector<std::string>{"animations/clips.ab"}))
      << "the clip reference makes the controller's bundle depend on the clip's";

  auto controller = AssetManager::LoadAsset<engine::RuntimeAnimatorController>(
      std::string("animations/chat/face1.controller"), false);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->name(), "face1");
  ASSERT_EQ(controller->states().size(), 2u);
  ASSERT_NE(controller->states()[0].clip, nullptr);
  EXPECT_EQ(controller->states()[0].clip->name(), "blink");
  // The idle state gives no length of its own; 1.0 is the time of the clip's last key.
  EXPECT_DOUBLE_EQ(controller->states()[0].length, 1.0);
  EXPECT_TRUE(controller->states()[0].loop) << "from the clip's wrap mode";
  EXPECT_EQ(AssetManager::LoadAsset<engine::Object>(std::string("animations/chat/face1.controller"), false),
            controller)
      << "a load as the asset's own type gives the same controller";
  // The same path asked for as JSON gives the document itself, where index 1 is the pop state.
  auto raw =
      AssetManager::LoadAsset<engine::JsonAsset>(std::string("animations/chat/face1.controller"), false);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->document()["states"][1]["name"], "pop");

  Frame();
  auto face = engine::GameObject::Create("face");
  auto animator = face->AddComponent<engine::Animator>();
  animator->SetRuntimeAnimatorController(controller);
  Frame(0.25);
  // A quarter second is halfway between the keys (0, 1) and (0.5, 0.2), so linear tangents give 1
  // - 0.8 / 2 = 0.6.
  EXPECT_NEAR(face->transform()->localScale().y, 0.6f, 1e-4);
  animator->SetTrigger("pop");
  // The step stays well inside the 0.5 second length of pop, so the state is still current when it
  // is checked.
  Frame(0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("pop"));
}

}  // namespace
