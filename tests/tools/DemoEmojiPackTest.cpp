// The demo's chat emoji as a player's game finds them: the demo content packed by the packer, and
// every emoji number the chat room writes loaded through the asset manager by the path the chat
// line's text asks for, with the clip it names, tinting and moving a face when an animator runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

#include "assets/AssetManager.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AnimationAssets.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "tools/chatserver/ChatServer.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

namespace {

using MyUtils::AssetManager;

class DemoEmojiPackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAnimationTypes();
    engine::RegisterUiComponents();
    const std::string content = std::string(SHELL_SOURCE_DIR) + "/content/demo";
    package = dir.File("demo.apk");
    shellpack::WritePackage(
        shellpack::BuildContent(content, "1.0.0", shellpack::ResolveScriptKey(content, "")), package, false);
    engine::Application::SetDataPath(package);
    engine::Application::SetPersistentDataPath(dir.File("data"));
    AssetManager::ResetForTests();
    AssetManager::InstallEngineHooks();
  }
  void TearDown() override {
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    AssetManager::ResetForTests();
    EngineTest::TearDown();
  }

  // The numbers of the emoji tags in the room's lines, as written ("007" stays "007").
  static std::set<std::string> RoomEmoji() {
    std::set<std::string> out;
    const std::regex tag("#([0-9]+)");
    for (const auto& line : chatserver::ChatServer::BotLines())
      for (std::sregex_iterator it(line.begin(), line.end(), tag), end; it != end; ++it)
        out.insert((*it)[1]);
    return out;
  }

  bundletest::TempDir dir;
  std::string package;
};

TEST_F(DemoEmojiPackTest, EveryEmojiTheRoomWritesLoadsWithItsClipAndAnimatesAFace) {
  const auto numbers = RoomEmoji();
  ASSERT_TRUE(numbers.count("007")) << "the room's lines keep a number with leading zeros";
  Frame();
  for (const auto& number : numbers) {
    SCOPED_TRACE("face " + number);
    const std::string path = "animations/chat/face" + number + ".controller";
    auto controller = AssetManager::LoadAsset<engine::RuntimeAnimatorController>(path, false);
    ASSERT_NE(controller, nullptr) << path;
    EXPECT_EQ(controller->name(), "face" + number);
    ASSERT_FALSE(controller->states().empty());
    const auto& state = controller->states()[0];
    ASSERT_NE(state.clip, nullptr) << "the clip in animations/chat/clips/ comes with the controller";
    EXPECT_EQ(state.clip->name(), "face" + number);
    EXPECT_TRUE(state.loop) << "an emoji keeps moving while it is shown";

    // The clip tints the white face and moves it within the second it loops over.
    auto face = engine::GameObject::Create("face");
    auto image = face->AddComponent<engine::Image>();
    auto animator = face->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    bool moved = false;
    for (int step = 0; step < 20; ++step) {
      Frame(0.05);
      const auto scale = face->transform()->localScale();
      const auto angles = face->transform()->localEulerAngles();
      moved =
          moved || std::abs(scale.x - 1) > 1e-3 || std::abs(scale.y - 1) > 1e-3 || std::abs(angles.z) > 1e-3;
    }
    EXPECT_TRUE(moved);
    const auto colour = image->color();
    EXPECT_LT(colour.r + colour.g + colour.b, 3.0f - 1e-3f) << "each face has a tint of its own";
    engine::GameObject::Destroy(face);
  }
}

}  // namespace
