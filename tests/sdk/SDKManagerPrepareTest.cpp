// The transport's preparation (the JVM's start on a phone or desktop) runs on a worker thread at
// launch; Init waits for it only while it still runs, and makes the transport whatever became of it.
// Over a loop-back platform side: no JVM is linked or started.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"
#include "sdk/SDK.h"
#include "sdk/SDKManager.h"

namespace {
using Trelvo::Cross::ValueString;
using Trelvo::Cross::Api::ArgStrings;
using Trelvo::Platform::Loopback::LoopbackChannel;
using Trelvo::Platform::Loopback::TableObject;

// A package service whose "initializeSDK" succeeds at once.
SDKManager::Transport PlatformSide() {
  auto channel = std::make_shared<LoopbackChannel>();
  auto package = std::make_shared<TableObject>();
  package->On("initializeSDK", [](LoopbackChannel& side, const ArgStrings&) -> ValueString {
    auto awaitable = std::make_shared<TableObject>();
    awaitable->On("await", [](LoopbackChannel& s, const ArgStrings& args) -> ValueString {
      int64_t awaiter = nlohmann::json::parse(*args.at(0)).at("__ref").get<int64_t>();
      s.CallHost(awaiter, "onSuccess", {"{}"});
      s.ReleaseHost(awaiter);
      return std::nullopt;
    });
    return side.Ref(awaitable);
  });
  channel->AddService("PackageService", package);
  return Trelvo::Platform::Loopback::CreateTransport(channel);
}

class SdkManagerPrepare : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThread::Adopt(); }
  void TearDown() override {
    SDKManager::UseTransport(nullptr);
    SDK::SetServiceManager(nullptr);
    SDKManager::init = false;
  }

  // Init, then frames until it succeeds; the number of transports made.
  void InitAndSettle() {
    int continued = 0;
    SDKManager::Init([&] { ++continued; });
    for (int i = 0; i < 3; ++i)
      engine::Engine::RunFrame();
    EXPECT_EQ(continued, 1);
  }
};

TEST_F(SdkManagerPrepare, RunsOnAWorkerWhileTheMainThreadGoesOnAndInitWaitsForIt) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> prepared{false};
  std::thread::id preparedOn;
  int made = 0;
  SDKManager::UseTransport(
      [&]() -> SDKManager::Transport {
        EXPECT_TRUE(prepared.load()) << "the transport was made before its preparation finished";
        ++made;
        return PlatformSide();
      },
      [&] {
        preparedOn = std::this_thread::get_id();
        released.wait();
        prepared = true;
      });
  SDKManager::PrepareTransport();
  // A second call while it runs starts nothing more.
  SDKManager::PrepareTransport();
  engine::Engine::RunFrame();
  EXPECT_FALSE(prepared.load());
  release.set_value();
  InitAndSettle();
  EXPECT_EQ(made, 1);
  EXPECT_NE(preparedOn, std::this_thread::get_id());
}

// A preparation that failed, or one never started, leaves the work to the transport maker on the main
// thread, as before preparations existed.
TEST_F(SdkManagerPrepare, InitMakesTheTransportAfterAFailedOrUnstartedPreparation) {
  for (bool start : {true, false}) {
    SCOPED_TRACE(start ? "failed" : "never started");
    std::atomic<int> runs{0};
    int made = 0;
    SDKManager::UseTransport(
        [&]() -> SDKManager::Transport {
          ++made;
          return PlatformSide();
        },
        [&] {
          ++runs;
          throw std::runtime_error("could not start the JVM");
        });
    if (start) SDKManager::PrepareTransport();
    InitAndSettle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(runs.load(), start ? 1 : 0);
    EXPECT_TRUE(SDKManager::init);
    SDKManager::init = false;
  }
}

}  // namespace
