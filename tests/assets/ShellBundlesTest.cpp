// A built package (one with a bundle manifest) boots the shell with its start-up scene taken from
// the scene bundle through the asset manager, not from loose scene files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Shell.h"
#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"

namespace {

namespace fs = std::filesystem;

class ShellBundles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Settings::Clear();
    MyUtils::AssetManager::ResetForTests();
    root = fs::temp_directory_path() / ("shell-bundles-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "pkg" / "assets");
    std::ofstream(root / "pkg" / "assets" / "settings.json") << R"({"startupScene": "Main"})";
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    MyUtils::AssetManager::ResetForTests();
    engine::Settings::Clear();
    fs::remove_all(root);
  }

  void WriteBundles() {
    engine::AssetBundleWriter manifest;
    manifest.Add(
        engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
        engine::AssetBundleManifest(engine::AssetBundleManifest::Bundles{{"scenes.ab", {}}}).ToJson());
    manifest.WriteFile((root / "pkg" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
    engine::AssetBundleWriter scenes;
    scenes.Add("main", engine::AssetType::Scene, R"({"objects":[{"name":"FromBundle"}]})");
    scenes.WriteFile((root / "pkg" / "assets" / "scenes.ab").string(),
                     MyUtils::Common::GetOffset("scenes.ab"));
  }

  gameshell::ShellOptions Options() const {
    gameshell::ShellOptions options;
    options.package = (root / "pkg").string();
    options.data = (root / "data").string();
    options.frames = 1;
    options.quiet = true;
    return options;
  }

  fs::path root;
};

TEST_F(ShellBundles, LoadsTheStartupSceneFromTheSceneBundle) {
  WriteBundles();
  gameshell::Shell shell;
  ASSERT_TRUE(shell.Boot(Options()));
  ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
  const auto roots = engine::SceneManager::GetActiveScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "FromBundle");
  EXPECT_EQ(MyUtils::AssetManager::assetBundleDict().count("scenes.ab"), 1u);
}

TEST_F(ShellBundles, ABuiltPackageDoesNotFallBackToLooseSceneFiles) {
  WriteBundles();
  fs::create_directories(root / "pkg" / "assets" / "scenes");
  std::ofstream(root / "pkg" / "assets" / "scenes" / "Loose.scene.json") << R"({"objects":[]})";
  gameshell::Shell shell;
  ASSERT_TRUE(shell.Boot(Options()));
  EXPECT_FALSE(engine::SceneManager::LoadScene("Loose"));
}

}  // namespace
