// Init over the transport the application hands in, here a loop-back platform side (nothing of the
// JVM is linked or started), and records answered over it, null among them.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "lua/Vm.h"
#include "platform/loopback/LoopbackPlatform.h"
#include "sdk/SDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManager_lua.h"

namespace {
using Trelvo::Cross::ValueString;
using Trelvo::Cross::Api::ArgStrings;
using Trelvo::Platform::Loopback::LoopbackChannel;
using Trelvo::Platform::Loopback::TableObject;

// A platform awaitable that answers its awaiter's "onSuccess" with `answer` at once.
ValueString Answering(LoopbackChannel& side, std::string answer) {
  auto awaitable = std::make_shared<TableObject>();
  awaitable->On("await", [answer](LoopbackChannel& s, const ArgStrings& args) -> ValueString {
    int64_t awaiter = nlohmann::json::parse(*args.at(0)).at("__ref").get<int64_t>();
    s.CallHost(awaiter, "onSuccess", {answer});
    s.ReleaseHost(awaiter);
    return std::nullopt;
  });
  return side.Ref(awaitable);
}

// A package service whose "initializeSDK" succeeds at once, and login and device services that
// answer records with the text `record`.
std::shared_ptr<LoopbackChannel> PlatformSide(std::string record = "null") {
  auto channel = std::make_shared<LoopbackChannel>();
  auto package = std::make_shared<TableObject>();
  package->On("initializeSDK",
              [](LoopbackChannel& side, const ArgStrings&) -> ValueString { return Answering(side, "{}"); });
  channel->AddService("PackageService", package);
  auto login = std::make_shared<TableObject>();
  login->On("login", [record](LoopbackChannel& side, const ArgStrings&) -> ValueString {
    return Answering(side, record);
  });
  channel->AddService("LoginService", login);
  auto device = std::make_shared<TableObject>();
  device->On("getSafeRectArea",
             [record](LoopbackChannel&, const ArgStrings&) -> ValueString { return record; });
  channel->AddService("DeviceService", device);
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

TEST_F(SdkManagerTransport, ARecordAnsweredAsNullReachesTheCallerAsNoRecord) {
  struct Case {
    const char* answer;
    const char* login;  // what the script's success function is given
    bool safeArea;
  };
  const Case cases[] = {
      {"null", "nil", false},
      {R"({"uid":"u-1","isTourist":true})", "u-1 true", true},
      {"{}", "nil false", true},
  };
  for (const Case& c : cases) {
    std::shared_ptr<LoopbackChannel> channel;
    SDKManager::UseTransport([&]() -> SDKManager::Transport {
      channel = PlatformSide(c.answer);
      return Trelvo::Platform::Loopback::CreateTransport(channel);
    });
    SDKManager::Init(nullptr);
    engine::Engine::RunFrame();
    ASSERT_TRUE(SDKManager::init) << c.answer;

    std::vector<std::optional<SDKManager::UserInfo>> users;
    SDKManager::Login(
        "", [&](std::optional<SDKManager::UserInfo> user) { users.push_back(user); }, nullptr);
    lua::Vm vm;
    sdk::RegisterSDKManagerLua(vm.State());
    vm.DoString(
        "Host.SDKManager.Login('', function(u) result = u == nil and 'nil' or (tostring(u.UID) .. ' ' .. "
        "tostring(u.IsTourist)) end)");
    for (int i = 0; i < 3; ++i)
      engine::Engine::RunFrame();
    ASSERT_EQ(users.size(), 1u) << c.answer;
    EXPECT_EQ(users[0].has_value(), std::string(c.answer) != "null") << c.answer;
    lua_getglobal(vm.State(), "result");
    EXPECT_STREQ(lua_tostring(vm.State(), -1), c.login) << c.answer;
    lua_pop(vm.State(), 1);

    // A synchronous record result is read the same way.
    auto area = SDK::GetService<DiRaradidozo::OrlixSDK::Services::IDeviceService>("")->GetSafeRectArea();
    EXPECT_EQ(area.has_value(), c.safeArea) << c.answer;
    SDKManager::UseTransport(nullptr);
    SDK::SetServiceManager(nullptr);
    SDKManager::init = false;
  }
}

}  // namespace
