// Asynchronous bundle opening: file work on the bundle worker, progress and completion on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/MainThread.h"

using namespace engine;
using namespace bundletest;

namespace {

// Drains the main-thread queue until the request is done, recording the progress seen at each drain.
std::vector<float> DrainUntilDone(const AssetBundleCreateRequest& request) {
  std::vector<float> seen;
  // The deadline turns a request that never completes into a return with isDone() still false
  // instead of a hang, so callers must assert isDone() themselves afterwards.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    MainThread::PollAndDrain();
    // Sampled after the drain, so the last value is the one seen once the request finished. A
    // request that is already done on entry gives an empty vector.
    seen.push_back(request.progress());
    std::this_thread::yield();
  }
  return seen;
}

TEST(AssetBundleAsyncTest, OpensOnTheWorkerAndCompletesOnTheMainThread) {
  MainThread::Adopt();
  TempDir dir;
  AssetBundleWriter w;
  w.Add("big", AssetType::Bytes, std::string(5 << 20, 'z'));  // several read chunks
  w.Add("main.lua", AssetType::Text, "print(1)");
  std::string path = dir.File("scripts_lua.ab");
  // The 121 bytes in front of the image must match the offset passed to LoadFromFileAsync below.
  w.WriteFile(path, 121);

  auto request = AssetBundle::LoadFromFileAsync(path, 121);
  bool calledOnMain = false;
  // Registered before the first drain, because the lambda writes to a local by reference and has
  // to run while this test is still on the stack.
  request->OnCompleted([&] { calledOnMain = MainThread::IsCurrent(); });
  EXPECT_FALSE(request->isDone());  // completion waits for a main-thread drain
  auto seen = DrainUntilDone(*request);
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(calledOnMain);
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  // Progress may stall between drains but must not go backwards.
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_LE(seen[i - 1], seen[i]);
  ASSERT_NE(request->assetBundle(), nullptr);
  EXPECT_EQ(request->assetBundle()->LoadAsset<TextAsset>("main.lua")->text(), "print(1)");
}

TEST(AssetBundleAsyncTest, FailureCompletesWithNoBundleAndAnError) {
  MainThread::Adopt();
  TempDir dir;
  WriteFile(dir.File("junk.ab"), std::string(100, 'j'));
  // Capturing starts before the requests do, so errors logged while they run are counted too.
  ErrorCapture log;
  auto missing = AssetBundle::LoadFromFileAsync(dir.File("absent.ab"), 0);
  auto junk = AssetBundle::LoadFromFileAsync(dir.File("junk.ab"), 10);
  DrainUntilDone(*missing);
  // Both requests complete through the same main-thread queue, so the first loop may already have
  // finished this one, and then the call returns at once.
  DrainUntilDone(*junk);
  ASSERT_TRUE(missing->isDone() && junk->isDone());
  EXPECT_EQ(missing->assetBundle(), nullptr);
  EXPECT_EQ(junk->assetBundle(), nullptr);
  EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
