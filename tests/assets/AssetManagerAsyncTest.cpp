// The asynchronous bundle opener as a frame routine: the file is read on the bundle worker, progress
// and completion reach the routine on the main thread, frame by frame.
#include "assets/AssetManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "assets/Common.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::AssetManager;

// An empty behaviour that exists because StartCoroutine is called on a component; it hosts the
// routines under test.
class Runner : public engine::Behaviour {};

class AssetManagerAsyncTest : public ::testing::Test {
 protected:
  // Runs in a fixed order: the engine is reset first, then the hand-driven clock is installed,
  // then both data paths are set before the asset manager is reset. The runner is created last, so
  // it belongs to the fresh engine state.
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Engine::ResetForTests();
    clock = std::make_shared<engine::ManualClock>();
    engine::Time::SetClock(clock);
    engine::Time::Reset();
    // Process id plus test name keeps runs that go on at the same time out of each other's
    // folders; a leftover folder of the same name is removed next.
    root = fs::temp_directory_path() / ("assetmanager-async-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    AssetManager::ResetForTests();
    runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
  }

  void TearDown() override {
    engine::Engine::ResetForTests();
    AssetManager::ResetForTests();
    fs::remove_all(root);
  }

  // Puts the bundle where the manager looks for it, with its image starting at the offset worked
  // out from the bundle's name.
  void WritePackaged(const std::string& bundleName, const std::string& assetName, const std::string& text) {
    engine::AssetBundleWriter writer;
    writer.Add(assetName, engine::AssetType::Text, text);
    // A name such as "ui/big.ab" needs the folder "ui", which SetUp does not create.
    fs::create_directories((root / "package" / "assets" / bundleName).parent_path());
    writer.WriteFile((root / "package" / "assets" / bundleName).string(),
                     MyUtils::Common::GetOffset(bundleName));
  }

  // Runs frames until `done` holds; the worker thread needs real time, so poll with a generous bound.
  int FramesUntil(const bool& done) {
    // Reaching the bound ends the loop without an error, so callers must assert the flag
    // afterwards. The flag is taken by reference because the completion callback changes it during
    // RunFrame.
    int frames = 0;
    while (!done && frames < 200000) {
      // Each frame is worth 1/30 s of game time, however little real time it took.
      clock->Advance(1.0 / 30);
      engine::Engine::RunFrame();
      ++frames;
      if (!done) std::this_thread::yield();
    }
    return frames;
  }

  fs::path root;
  std::shared_ptr<engine::ManualClock> clock;
  std::shared_ptr<Runner> runner;
};

TEST_F(AssetManagerAsyncTest, OpensTheOwnBundleReportingProgressThenFinishes) {
  WritePackaged("ui/big.ab", "big", "payload");
  bool finished = false;
  std::vector<float> progress;
  // The ".png" path is turned into its own bundle, "ui/big.ab", while the progress callback is
  // handed the path as it was passed in.
  runner->StartCoroutine(AssetManager::LoadABFileAsync(
      "ui/big.png", [&] { finished = true; },
      [&](const std::string& value, float p) {
        EXPECT_EQ(value, "ui/big.png");
        progress.push_back(p);
      }));
  // The open cannot complete before a main-thread drain, so the first report comes at once.
  ASSERT_FALSE(progress.empty());
  FramesUntil(finished);
  ASSERT_TRUE(finished);
  // Equal neighbours are allowed, since several frames may pass without the worker getting
  // further; only a step backwards fails.
  for (size_t i = 1; i < progress.size(); ++i)
    EXPECT_LE(progress[i - 1], progress[i]);
  // The key is checked first because at() throws when it is absent.
  ASSERT_EQ(AssetManager::assetBundleDict().count("ui/big.ab"), 1u);
  ASSERT_NE(AssetManager::assetBundleDict().at("ui/big.ab"), nullptr);
  // Later loads take the opened bundle from the table.
  const auto asset = AssetManager::LoadAsset<engine::TextAsset>("ui/big.txt", true);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->text(), "payload");
  // Still one entry, so the synchronous load did not open the file a second time.
  EXPECT_EQ(AssetManager::openOrder(), std::vector<std::string>{"ui/big.ab"});
}

TEST_F(AssetManagerAsyncTest, KeepsAnEntryAlreadyInTheTableAndStillFinishes) {
  WritePackaged("ui/big.ab", "big", "payload");
  const auto first = AssetManager::LoadAsset<engine::TextAsset>("ui/big.txt", true);
  ASSERT_NE(first, nullptr);
  // Kept to compare identity: the asynchronous open must leave this very bundle in the table.
  const auto opened = AssetManager::assetBundleDict().at("ui/big.ab");
  bool finished = false;
  // Passing no progress callback is allowed.
  runner->StartCoroutine(AssetManager::LoadABFileAsync(
      "ui/big.txt", [&] { finished = true; }, nullptr));
  FramesUntil(finished);
  ASSERT_TRUE(finished);
  EXPECT_EQ(AssetManager::assetBundleDict().at("ui/big.ab"), opened);
  // The same asset object comes back, as it would not if the bundle had been replaced by a newly
  // opened one.
  EXPECT_EQ(AssetManager::LoadAsset<engine::TextAsset>("ui/big.txt", true), first);
}

// No file is written here. Completion is still reported, and the table gets a key with a null
// value, which tells a bundle that failed to open from one that was not asked for.
TEST_F(AssetManagerAsyncTest, RecordsAMissingBundleAsAbsent) {
  bool finished = false;
  runner->StartCoroutine(AssetManager::LoadABFileAsync(
      "ui/none.png", [&] { finished = true; }, nullptr));
  FramesUntil(finished);
  ASSERT_TRUE(finished);
  ASSERT_EQ(AssetManager::assetBundleDict().count("ui/none.ab"), 1u);
  EXPECT_EQ(AssetManager::assetBundleDict().at("ui/none.ab"), nullptr);
}

}  // namespace
