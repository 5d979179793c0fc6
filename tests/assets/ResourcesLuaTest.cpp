// Scripts load packed assets with Host.Engine.Resources.Load, which goes through the asset manager
// the way scene documents do: a real bundle in a temporary package folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/Bundle_lua.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Resources_lua.h"
#include "engine/core/SceneManager.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::AssetManager;

// Builds a small package on disk, a manifest and one bundle holding a text and an object template,
// and points the application's paths at it, so scripts load through the real asset manager.
class ResourcesLua : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Engine::ResetForTests();
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("resources-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    fs::create_directories(root / "data");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    // Clears state left by an earlier test, whose folder is already deleted.
    AssetManager::ResetForTests();

    engine::AssetBundleWriter manifest;
    manifest.Add(
        engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
        engine::AssetBundleManifest(engine::AssetBundleManifest::Bundles{{"texts.ab", {}}}).ToJson());
    // The manifest is written at offset 0, unlike the bundle below.
    manifest.WriteFile((root / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
    engine::AssetBundleWriter texts;
    texts.Add("greeting", engine::AssetType::Text, "hello from the bundle");
    texts.Add("panel", engine::AssetType::ObjectTemplate, R"({"name":"Panel"})");
    // The bundle's offset is worked out from its name, so the name given here must match the file
    // name and the manifest entry, or a reader deriving the offset would look in the wrong place.
    texts.WriteFile((root / "package" / "assets" / "texts.ab").string(),
                    MyUtils::Common::GetOffset("texts.ab"));
    AssetManager::InstallEngineHooks();

    testsupport::RegisterEngineCoreLua(vm.State());
    engine::RegisterBundleLua(vm.State());
    engine::RegisterResourcesLua(vm.State());
  }
  void TearDown() override {
    // The scene manager's hooks come out before the asset manager is reset, so nothing calls into
    // it afterwards. The folder goes last, once the manager has let go of its state.
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    AssetManager::ResetForTests();
    engine::Engine::ResetForTests();
    fs::remove_all(root);
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(vm, code); }

  fs::path root;
  // Destroyed with the fixture, after TearDown, so values that scripts still hold outlive the
  // resets there.
  lua::Vm vm;
};

TEST_F(ResourcesLua, LoadFindsPackedAssetsByPathAndType) {
  struct Case {
    const char* code;
    const char* expected;
  };
  // The folder part of a path picks the bundle and the file name without its extension picks the
  // asset: 'texts/greeting.txt' is "greeting" in texts.ab. Case is ignored, and the type may be a
  // name or a type table. A wrong type, an unknown asset and an unknown bundle each give nil
  // instead of raising an error.
  const Case cases[] = {
      {"return Host.Engine.Resources.Load('texts/greeting.txt').text", "hello from the bundle"},
      {"return Host.Engine.Resources.Load('texts/greeting.txt', 'TextAsset').text", "hello from the bundle"},
      {"return Host.Engine.Resources.Load('Texts/Greeting.txt', Host.Engine.TextAsset).name", "greeting"},
      {"return Host.Engine.Resources.Load('texts/panel.prefab', 'GameObject').name", "panel"},
      {"return tostring(Host.Engine.Resources.Load('texts/greeting.txt', 'Sprite'))", "nil"},
      {"return tostring(Host.Engine.Resources.Load('texts/nothing.txt'))", "nil"},
      {"return tostring(Host.Engine.Resources.Load('elsewhere/greeting.txt'))", "nil"},
      {"return tostring(Host.Engine.Resources.UnloadUnusedAssets().isDone)", "true"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.code), c.expected) << c.code;
  // Loading again gives the very same asset.
  EXPECT_EQ(Eval("local R = Host.Engine.Resources "
                 "return tostring(R.Load('texts/greeting.txt') == R.Load('texts/greeting.txt'))"),
            "true");
}

}  // namespace
