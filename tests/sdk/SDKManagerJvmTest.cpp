// The SDK manager against the desktop platform side in a real JVM: what each operation sends and how
// its answers reach the caller's actions.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "sdk/SDK.h"
#include "sdk/SDKManager.h"
#include "services/AsyncErrors.h"
#include "services/ServicesJvmFixture.h"

namespace {
using namespace services_test;
using namespace DiRaradidozo::OrlixSDK::Services;

// Calls SDKManager's operations and checks both ends: the calls recorded by the transport and the
// answers that reach the caller's actions. Arguments are recorded as JSON, which is why plain
// strings appear with their quotes. ConfigureDesktop chooses how the platform side answers, FailOn
// makes named calls fail, and PumpUntil waits for answers. The bridge and SDKManager's state are
// shared between tests, so the fixture puts them back before each one.
constexpr const char* ORDER =
    R"({"type":"google","productId":"gem.60","productName":"60 gems","rid":"r-1","roleName":"Ann","serverId":"s-1","serverName":"North"})";

class SdkManagerOverJvm : public ::testing::Test {
 protected:
  // The service manager is set again because some tests replace it or set it to null. The
  // recording is cleared last, so the tests start with an empty list.
  void SetUp() override {
    ConfigureDesktop();
    Bridge().transport->FailOn({});
    SDK::SetServiceManager(Bridge().manager);
    SDKManager::SetClientTimeSource(nullptr);
    Bridge().transport->Clear();
  }
  // The service names and variants asked of the service manager, in order.
  static std::vector<ArgStrings> FoundServices() {
    // Each entry holds the two arguments of one "findService" call: service name, then variant.
    std::vector<ArgStrings> found;
    for (const Call& c : Bridge().transport->CallsOf("findService"))
      found.push_back(c.args);
    return found;
  }
};

TEST_F(SdkManagerOverJvm, PayAsksForTheOrdersVariantAndSendsItsProductAndRole) {
  std::vector<std::string> receipts;
  SDKManager::Pay(
      ORDER, "payload-1", [&](std::string r) { receipts.push_back(r); }, nullptr);
  // Checked before any frame is pumped: Pay looks up the service and sends the order within the
  // call itself, and only the receipt comes later. The order's "type" picks the variant and is not
  // sent on; its "rid" is sent as "roleId".
  EXPECT_EQ(FoundServices(), (std::vector<ArgStrings>{{"\"PayService\"", "\"google\""}}));
  auto pay = Bridge().transport->CallsOf("pay");
  ASSERT_EQ(pay.size(), 1u);
  EXPECT_EQ(pay[0].args,
            (ArgStrings{R"({"productId":"gem.60","productName":"60 gems"})",
                        R"({"roleId":"r-1","roleName":"Ann","serverId":"s-1","serverName":"North"})",
                        "\"payload-1\""}));
  ASSERT_TRUE(PumpUntil([&] { return !receipts.empty(); }));
  // A few more frames, so that a second receipt would be seen.
  for (int i = 0; i < 5; ++i)
    Frame();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_NE(receipts[0].find("\"payload\":\"payload-1\""), std::string::npos) << receipts[0];
}

TEST_F(SdkManagerOverJvm, PayRefusesABadOrderBeforeAnythingIsSent) {
  // An order without its fields, one whose "rid" is a number and not a string, and one that isn't
  // JSON.
  const char* orders[] = {
      "{}",
      R"({"type":"google","productId":"gem.60","productName":"60 gems","rid":5,"roleName":"Ann","serverId":"s-1","serverName":"North"})",
      "not json",
  };
  for (const char* order : orders) {
    EXPECT_THROW(SDKManager::Pay(order, "p", nullptr, nullptr), std::invalid_argument) << order;
  }
  // Not even the service was looked up, so the order is checked before the platform is involved.
  EXPECT_TRUE(Bridge().transport->Calls().empty());
}

TEST_F(SdkManagerOverJvm, PayFailuresReachTheErrorActionAsPlatformErrors) {
  ConfigureDesktop({{"desktop.payOutcome", "cancel"}});
  std::vector<std::exception_ptr> errors;
  int successes = 0;
  SDKManager::Pay(
      ORDER, "p", [&](std::string) { ++successes; }, [&](std::exception_ptr e) { errors.push_back(e); });
  ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
  EXPECT_EQ(successes, 0);
  // The action gets an exception_ptr, so it has to be thrown again to read its code and message.
  try {
    std::rethrow_exception(errors[0]);
  } catch (const Orlix::Base::NativeEx& e) {
    EXPECT_EQ(e.Code, 1);
    EXPECT_EQ(e.Msg, "the player cancelled the payment");
  }
}

TEST_F(SdkManagerOverJvm, AppsFlyerEventWithoutRoleOrPriceSendsThreeKeys) {
  // The role and the price are empty, so the server id and the currency are left out too, although
  // both are given. The action name is sent in lower case.
  SDKManager::DoAFMonitor("Open_Shop", "from the map", "", "s-1", "", "USD");
  EXPECT_EQ(FoundServices(), (std::vector<ArgStrings>{{"\"AppsFlyer\"", "\"\""}}));
  auto track = Bridge().transport->CallsOf("track");
  ASSERT_EQ(track.size(), 1u);
  EXPECT_EQ(track[0].args,
            (ArgStrings{"\"af_purchase\"",
                        R"({"action_name":"open_shop","msg_tag":"qmr_user_action","desc":"from the map"})"}));
}

TEST_F(SdkManagerOverJvm, MonitoringEventIsLowerCasedAndSentToTheKorvaneVariant) {
  // A fixed clock makes client_time predictable, so the whole JSON text can be compared.
  SDKManager::SetClientTimeSource([] { return std::string("1700000000"); });
  SDKManager::DoMonitor("Level_Up", "reached 10", "r-1", "s-1", 3);
  // Asked after DoMonitor on purpose: the monitoring service is expected as the third lookup, and
  // a lookup made earlier would move it.
  const std::string deviceId = SDKManager::GetKvDeviceId();
  auto monitor = Bridge().transport->CallsOf("doMonitor");
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(FoundServices()[2], (ArgStrings{"\"MonitorService\"", "\"korvane\""}));
  ASSERT_EQ(monitor[0].args.size(), 3u);
  EXPECT_EQ(monitor[0].args[0], std::string("\"kv_extension\""));
  EXPECT_EQ(monitor[0].args[1], std::string("\"\""));
  // The region is sent as a number and the time as a string. The role and server ids given to
  // DoMonitor don't appear.
  EXPECT_EQ(
      *monitor[0].args[2],
      R"({"data":{"event_id":"level_up","device_id":")" + deviceId +
          R"(","app_key":"desktop-app","logical_region_id":3,"msg_tag":"qmr_custom_event","event_data":"reached 10","client_time":"1700000000"}})");
}

TEST_F(SdkManagerOverJvm, CreateAdSucceedsOnlyForCodeMinusOne) {
  struct Case {
    const char* code;
    bool success;
  };
  // The platform answers in all three cases; it is SDKManager that turns the codes 0 and 1 into a
  // call of the error action.
  for (const Case& c : {Case{"-1", true}, Case{"0", false}, Case{"1", false}}) {
    ConfigureDesktop({{"desktop.adCreateCode", c.code}});
    int successes = 0, errors = 0;
    SDKManager::CreateAd(
        "banner", "admob", [&](AdCreateResult) { ++successes; }, [&](std::exception_ptr) { ++errors; });
    // Either action ends the wait, so a wrong outcome fails at the counts below and not by running
    // out of time.
    ASSERT_TRUE(PumpUntil([&] { return successes + errors > 0; })) << c.code;
    EXPECT_EQ(successes, c.success ? 1 : 0) << c.code;
    EXPECT_EQ(errors, c.success ? 0 : 1) << c.code;
  }
}

TEST_F(SdkManagerOverJvm, AnAdvertisementIsShownQueriedAndDestroyedInTheVariantItWasCreatedIn) {
  std::optional<AdCreateResult> created;
  SDKManager::CreateAd(
      "banner", "admob", [&](AdCreateResult r) { created = r; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return created.has_value(); }));
  ASSERT_TRUE(created->reference.has_value());
  // The reference from the creation answer is what the later calls use to name this advertisement.
  const std::string ref = *created->reference;

  int shown = 0;
  EXPECT_TRUE(SDKManager::GetAdStatus("admob", ref));
  SDKManager::ShowAd(
      "admob", ref, [&](CrossVoid) { ++shown; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return shown > 0; }));
  SDKManager::DestoryAd("admob", ref);
  EXPECT_FALSE(SDKManager::GetAdStatus("admob", ref));

  // Creating, showing, querying and destroying each look the service up, and all must ask for
  // "admob".
  for (const ArgStrings& found : FoundServices())
    EXPECT_EQ(found, (ArgStrings{"\"AdManagerService\"", "\"admob\""}));
  for (const char* method : {"getStatus", "show", "destroy"}) {
    auto calls = Bridge().transport->CallsOf(method);
    // Needed because the loop below would pass without checking anything if no call had been made.
    EXPECT_FALSE(calls.empty()) << method;
    for (const Call& c : calls)
      EXPECT_EQ(c.args, ArgStrings{"\"" + ref + "\""}) << method;
  }
}

TEST_F(SdkManagerOverJvm, HelpWindowGetsEachArgumentInItsFieldAndTheHelpFlag) {
  // All eight arguments are strings, so the compiler wouldn't notice a swap; the different values
  // make one show. The empty "showId" and the "staffFlag" of "1" are added by ShowFAQ.
  SDKManager::ShowFAQ("u-1", "Ann", "r-1", "s-1", "vip3", "600", "EN", "Payment");
  EXPECT_EQ(FoundServices(), (std::vector<ArgStrings>{{"\"FAQService\"", "\"\""}}));
  auto shown = Bridge().transport->CallsOf("showFAQ");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(
      shown[0].args,
      ArgStrings{
          R"({"language":"EN","recharge":"600","roleId":"r-1","roleName":"Ann","serverId":"s-1","showId":"","title":"Payment","uid":"u-1","vip":"vip3","staffFlag":"1"})"});
}

TEST_F(SdkManagerOverJvm, ExpansionFileCountsAsPresentWhenTheCheckFails) {
  EXPECT_TRUE(SDKManager::IsObbExist(0));
  ConfigureDesktop({{"desktop.obbExists", "false"}});
  EXPECT_FALSE(SDKManager::IsObbExist(0));
  // The platform is still set to answer false, so the true below comes from the failed call and
  // not from an answer.
  Bridge().transport->FailOn({"isObbExist"});
  EXPECT_TRUE(SDKManager::IsObbExist(0));
  // A failure one step earlier, in looking up the service, must have the same result.
  Bridge().transport->FailOn({"findService"});
  EXPECT_TRUE(SDKManager::IsObbExist(0));
}

TEST_F(SdkManagerOverJvm, ExpansionDownloadReportsProgressThenCompletes) {
  ConfigureDesktop({{"desktop.obbExists", "false"}});
  std::vector<std::pair<int64_t, int64_t>> progress;
  std::vector<int32_t> completions;
  SDKManager::DownloadObb([&](int32_t code) { completions.push_back(code); },
                          [&](int64_t done, int64_t total) { progress.emplace_back(done, total); });
  ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }));
  // Four reports come before completion, and in the last one the bytes done equal the total.
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress.back().first, progress.back().second);
  EXPECT_EQ(completions, std::vector<int32_t>{0});
  // The file was configured as absent, so this shows that the download changed the platform's
  // answer.
  EXPECT_TRUE(SDKManager::IsObbExist(0));
}

TEST_F(SdkManagerOverJvm, ALoginAnsweredTwiceReachesTheCallerOnce) {
  ConfigureDesktop({{"desktop.loginAnswers", "2"}});
  // The platform really answers twice: an awaiter that lets every answer through sees both.
  int raw = 0;
  // This login goes straight to the service, past SDKManager, with flags that don't stop a second
  // answer. It proves that the platform sends two, so that one call below means something.
  SDK::GetService<ILoginService>("")->Login()->Await(
      Orlix::Base::Api::Awaiter::Create<std::optional<UserInfo>>(
          [&](std::optional<UserInfo>) { ++raw; }, nullptr, Orlix::Base::Api::Awaiter::AwaiterFlags::Base));
  int logins = 0;
  // A tourist adds 1 and any other answer 100, so a total of 1 means one call with the right user;
  // two tourist answers would give 2.
  SDKManager::Login(
      "", [&](std::optional<UserInfo> user) { logins += user && user->IsTourist ? 1 : 100; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return raw == 2 && logins > 0; }));
  // The wait may end before the second answer to SDKManager's own login, so a few more frames give
  // it time to show.
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(raw, 2);
  EXPECT_EQ(logins, 1);
}

TEST_F(SdkManagerOverJvm, InitialisationRetriesAfterEveryFailureAndContinuesOnce) {
  ConfigureDesktop({{"desktop.initFailures", "3"}});
  // Records from here on, so it has to exist before InitSDK logs its first failure.
  LogRecorder log;
  int continued = 0;
  SDKManager::InitSDK([&] { ++continued; });
  ASSERT_TRUE(PumpUntil([&] { return continued > 0; }));
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(SDKManager::init);
  // Three failures and the attempt that succeeds.
  EXPECT_EQ(Bridge().transport->CallsOf("initializeSDK").size(), 4u);

  // Each failure logs seven lines in this order, so 21 are expected. The stack trace and source
  // lines have nothing after their heading.
  std::vector<std::string> expected;
  for (int i = 1; i <= 3; ++i) {
    const std::string msg = "desktop initialisation failure " + std::to_string(i) + " of 3";
    for (const std::string& line :
         {std::string("code:1001"), "msg:" + msg, std::string("sdkCode:1001"), "Message:" + msg,
          std::string("StackTrace:"), std::string("Source:"), "ToString:Orlix.Base.NativeEx: " + msg}) {
      expected.push_back(line);
    }
  }
  std::vector<std::string> errorLines;
  for (const std::string& line : log.lines) {
    for (const char* head :
         {"code:", "msg:", "sdkCode:", "Message:", "StackTrace:", "Source:", "ToString:"}) {
      // True when the line begins with the heading. Lines with other beginnings are ignored, so
      // more logging elsewhere doesn't break the comparison.
      if (line.rfind(head, 0) == 0) {
        errorLines.push_back(line);
        break;
      }
    }
  }
  EXPECT_EQ(errorLines, expected);
}

TEST_F(SdkManagerOverJvm, BoundPlatformsArriveAsAJsonArray) {
  std::vector<std::string> lists;
  int bound = 0;
  SDKManager::BindAcount(
      "google", [&](CrossVoid) { ++bound; }, nullptr);
  SDKManager::BindAcount(
      "apple", [&](CrossVoid) { ++bound; }, nullptr);
  // Both bindings must be finished before the list is asked for, as it names the platforms bound
  // so far.
  ASSERT_TRUE(PumpUntil([&] { return bound == 2; }));
  SDKManager::GetBindList([&](std::string list) { lists.push_back(list); }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !lists.empty(); }));
  EXPECT_EQ(lists[0], R"(["google","apple"])");
}

TEST_F(SdkManagerOverJvm, DeviceLanguageIsTheEnginesSystemLanguage) {
  engine::Application::SetSystemLanguage("ChineseSimplified");
  EXPECT_EQ(SDKManager::GetDeviceLanguage(), "ChineseSimplified");
  // Has to come before the next two checks, since reading the operating system goes through the
  // service manager.
  EXPECT_TRUE(Bridge().transport->Calls().empty());
  EXPECT_EQ(SDKManager::GetDeviceOs(), "Linux");
  EXPECT_EQ(SDKManager::GetRetailId(), "desktop");
}

TEST_F(SdkManagerOverJvm, OperationsBeforeInitFailWithAClearError) {
  SDK::SetServiceManager(nullptr);
  try {
    SDKManager::GetDeviceOs();
    // Reached if nothing was thrown; without it a missing error would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("SDKManager.Init"), std::string::npos) << e.what();
  }
}

TEST_F(SdkManagerOverJvm, APlatformWithoutTheServiceIsAClearErrorNotACrash) {
  // A service manager whose platform answers "findService" with null, as one without the service does.
  struct NoServices : SDK::IServiceManager {
    using IServiceManager::GetService;
    // Returns an empty value for whatever service is asked. The using line above keeps the base's
    // other GetService overloads visible, which this override would otherwise hide.
    Trelvo::Cross::Value GetService(const Trelvo::Cross::TypeDesc&, const std::string&) override {
      return {};
    }
  };
  SDK::SetServiceManager(std::make_shared<NoServices>());
  try {
    SDKManager::GetNetworkType();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The whole text is compared: it names the service and shows the empty variant as a pair of
    // quotes.
    EXPECT_STREQ(e.what(), "SDKManager: the platform has no DeviceService for variant \"\"");
  }
  // The expansion check still lets the game go on.
  EXPECT_TRUE(SDKManager::IsObbExist(0));
}

}  // namespace
