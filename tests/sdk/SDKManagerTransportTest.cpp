// Init over the transport the application hands in, here a loop-back platform side: nothing of the
// JVM is linked or started.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// A package service whose "initializeSDK" answers an awaitable that succeeds at once.
std::shared_ptr<LoopbackChannel> PlatformSide() {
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
  return channel;
}

class SdkManagerTransport : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThread::Adopt(); }
  void TearDown() override {
    SDKManager::UseTransport(nullptr);
    SDK::SetServiceManager(nullptr);
    SDKManager::init = false;
  }
};

TEST_F(SdkManagerTransport, InitWithoutAChosenTransportFailsNamingTheSeam) {
  int continued = 0;
  try {
    SDKManager::Init([&] { ++continued; });
    ADD_FAILURE() << "Init went on without a transport";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("SDKManager::UseTransport"), std::string::npos) << e.what();
  }
  EXPECT_EQ(SDK::_base, nullptr);
  EXPECT_EQ(continued, 0);
  EXPECT_FALSE(SDKManager::init);
}

TEST_F(SdkManagerTransport, InitMakesOneTransportOfTheApplicationsChoiceAndInitialisesOverIt) {
  std::vector<std::shared_ptr<LoopbackChannel>> made;
  SDKManager::UseTransport([&]() -> SDKManager::Transport {
    made.push_back(PlatformSide());
    return Trelvo::Platform::Loopback::CreateTransport(made.back());
  });
  int continued = 0;
  SDKManager::Init([&] { ++continued; });
  ASSERT_EQ(made.size(), 1u);
  for (int i = 0; i < 3; ++i)
    engine::Engine::RunFrame();
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(SDKManager::init);

  // Everything went over that transport: the package service from the root object, then its call.
  std::vector<std::string> sent;
  for (const auto& call : made[0]->Invocations())
    sent.push_back(call.funcName);
  EXPECT_EQ(sent, (std::vector<std::string>{"findService", "initializeSDK", "await"}));
  EXPECT_EQ(made[0]->Invocations()[0].id, -1);
  EXPECT_EQ(made[0]->Invocations()[0].args, (ArgStrings{"\"PackageService\"", "\"\""}));

  // A second Init obtains a new service manager over a new transport.
  SDKManager::Init(nullptr);
  EXPECT_EQ(made.size(), 2u);
}

}  // namespace
