// The service proxies against the desktop platform side in a real JVM: what goes on the wire for
// "findService", arguments, records and callbacks, and what comes back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/AsyncApi.h"
#include "services/AsyncErrors.h"
#include "services/GenProxies.h"
#include "services/ServiceManagerProxy.h"
#include "services/ServicesJvmFixture.h"

namespace {
using namespace services_test;
using namespace DiRaradidozo::OrlixSDK::Services;
using DiRaradidozo::Adapter::Gen::GenClass_IAwaitable_1;
using DiRaradidozo::Adapter::Gen::GenClass_IPayService;
using Orlix::Base::Api::Awaiter;
using Orlix::Services::PresetObject::ServiceManagerProxy;

class ServicesOverJvm : public ::testing::Test {
 protected:
  void SetUp() override {
    Bridge();
    ConfigureDesktop();
    Bridge().transport->FailOn({});
    Bridge().transport->Clear();
  }
  template <class I>
  std::shared_ptr<I> Service(const std::string& extra = "") {
    auto service = Bridge().manager->GetService<I>(extra);
    Bridge().transport->Clear();
    return service;
  }
  // Awaits `awaitable` once and pumps frames until it answers.
  template <class T>
  std::optional<T> Result(const Awaitable<T>& awaitable) {
    std::optional<T> value;
    std::string error;
    awaitable->Await(Awaiter::Create<T>([&](T v) { value = std::move(v); },
                                        [&](std::exception_ptr e) {
                                          try {
                                            std::rethrow_exception(e);
                                          } catch (const std::exception& ex) {
                                            error = ex.what();
                                          }
                                        }));
    EXPECT_TRUE(PumpUntil([&] { return value.has_value() || !error.empty(); })) << "no answer";
    EXPECT_EQ(error, "");
    return value;
  }
};

TEST_F(ServicesOverJvm, FindServiceSendsTheNamesAndGivesAFreshProxyEachTime) {
  auto* manager = dynamic_cast<ServiceManagerProxy*>(Bridge().manager.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->_ref, -1);

  auto first = Bridge().manager->GetService<IPayService>("");
  auto second = Bridge().manager->GetService<IPayService>("");
  auto calls = Bridge().transport->Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const Call& c : calls) {
    EXPECT_EQ(c.id, -1);
    EXPECT_EQ(c.funcName, "findService");
    EXPECT_EQ(c.args, (ArgStrings{"\"PayService\"", "\"\""}));
  }
  auto* a = dynamic_cast<GenClass_IPayService*>(first.get());
  auto* b = dynamic_cast<GenClass_IPayService*>(second.get());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->_ref, RefOf(calls[0].result));
  EXPECT_EQ(b->_ref, RefOf(calls[1].result));
  EXPECT_NE(a->_ref, b->_ref);
}

TEST_F(ServicesOverJvm, AnInterfaceWithoutAServiceNameFailsBeforeAnythingIsSent) {
  try {
    Bridge().manager->GetService<IUserStateListener>("");
    ADD_FAILURE() << "no error";
  } catch (const Orlix::Services::PresetObject::KeyNotFoundException& e) {
    EXPECT_STREQ(e.what(), "type:DiRaradidozo.OrlixSDK.Services.IUserStateListener not found!");
  }
  EXPECT_TRUE(Bridge().transport->Calls().empty());
}

TEST_F(ServicesOverJvm, PaySendsProductRoleAndPayloadAndAnswersThroughAnAwaitableProxy) {
  auto pay = Service<IPayService>("desktop");
  ClientProduct product;
  product.ProductId = "gem.60";
  product.ProductName = "60 gems";
  Role role;
  role.RoleId = "r-1";
  role.RoleName = "Ann";
  role.ServerId = "s-1";
  role.ServerName = "North";
  auto awaitable = pay->Pay(product, role, "payload-1");

  auto calls = Bridge().transport->CallsOf("pay");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            (ArgStrings{R"({"productId":"gem.60","productName":"60 gems"})",
                        R"({"roleId":"r-1","roleName":"Ann","serverId":"s-1","serverName":"North"})",
                        "\"payload-1\""}));
  auto* proxy = dynamic_cast<GenClass_IAwaitable_1<std::string>*>(awaitable.get());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->_ref, RefOf(calls[0].result));

  auto receipt = Result(awaitable);
  ASSERT_TRUE(receipt.has_value());
  EXPECT_NE(receipt->find("\"productId\":\"gem.60\""), std::string::npos) << *receipt;
  auto awaits = Bridge().transport->CallsOf("await");
  ASSERT_EQ(awaits.size(), 1u);
  EXPECT_EQ(awaits[0].id, proxy->_ref);
  EXPECT_EQ(nlohmann::json::parse(*awaits[0].args[0]).at("__type"), "engine");

  // The order stays unconsumed until it is consumed once.
  EXPECT_EQ(Result(pay->CheckUnconsumedOrder("gem.60"))->Value, true);
  EXPECT_NE(Result(pay->ConsumeOrder("gem.60"))->find("gem.60"), std::string::npos);
  EXPECT_EQ(Result(pay->CheckUnconsumedOrder("gem.60"))->Value, false);
}

TEST_F(ServicesOverJvm, RecordsTravelWithTheKeysAndDefaultsThePlatformReads) {
  struct Case {
    const char* name;
    std::function<void()> send;
    const char* method;
    size_t arg;
    const char* expected;
  };
  LocalNotification note;
  note.Id = 7;
  AnyDict custom = AnyDict::parse(R"({"n":1,"b":true,"s":"x","l":[1,2],"o":{"k":null}})");
  const Case cases[] = {
      {"gateway request", [&] { Service<IGatewayService>()->Distribute(GatewayRequestInfo{}); }, "distribute",
       0,
       R"({"body":null,"header":{},"httpPath":null,"ignoreGwToken":false,"isSign":false,"isOneWay":false,"servicePath":null})"},
      {"http request", [&] { Service<INetService>()->HttpPost(HttpRequestInfo{}); }, "httpPost", 0,
       R"({"body":"","header":{},"method":"POST","url":null})"},
      {"faq", [&] { Service<IFAQService>()->ShowFAQ(FAQInfo{}); }, "showFAQ", 0,
       R"({"language":"","recharge":"","roleId":"","roleName":"","serverId":"","showId":"","title":"","uid":"","vip":"","staffFlag":"0"})"},
      {"notification", [&] { Service<ILocalPushService>()->AddLocalNotification(note); },
       "addLocalNotification", 0,
       R"({"content":null,"extra":null,"identifier":7,"showTime":0,"title":null})"},
      {"JSON values keep their types", [&] { Service<IAppsFlyer>()->Track("1.5", custom); }, "track", 1,
       R"({"n":1,"b":true,"s":"x","l":[1,2],"o":{"k":null}})"},
      {"numbers as text", [&] { Service<ITrackingIO>()->SetPayment("t-1", "store", "USD", 0.5f); },
       "setPayment", 3, "0.5"},
  };
  for (const Case& c : cases) {
    Bridge().transport->Clear();
    c.send();
    auto calls = Bridge().transport->CallsOf(c.method);
    ASSERT_EQ(calls.size(), 1u) << c.name;
    ASSERT_GT(calls[0].args.size(), c.arg) << c.name;
    EXPECT_EQ(calls[0].args[c.arg], std::string(c.expected)) << c.name;
  }
}

TEST_F(ServicesOverJvm, ResultsAreReadByTheirDeclaredTypes) {
  auto ad = Result(Service<IAdManagerService>("admob")->Create("banner"));
  ASSERT_TRUE(ad.has_value());
  EXPECT_EQ(ad->code, -1);
  ASSERT_TRUE(ad->reference.has_value());
  EXPECT_EQ(ad->reference->rfind("desktop-ad-", 0), 0u);
  EXPECT_TRUE(Service<IAdManagerService>("admob")->GetStatus(*ad->reference));

  auto auth = Result(Service<IAuthenticateService>()->Authenticate(true));
  ASSERT_TRUE(auth.has_value());
  EXPECT_EQ(auth->IsAdult, 1);

  auto prices = Service<IPayService>()->GetProductLocalizePrice({"a", "b"});
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[1].ProductId, "b");
  EXPECT_EQ(Bridge().transport->CallsOf("getProductLocalizePrice")[0].args[0], R"(["a","b"])");

  auto memory = Service<IDeviceService>()->GetCurrentMemory();
  ASSERT_TRUE(memory.TotalMemory.has_value());
  EXPECT_GT(std::stoll(*memory.TotalMemory), 0);
  EXPECT_EQ(Service<IDeviceService>()->GetDeviceOs(), "Linux");
}

TEST_F(ServicesOverJvm, AHostActionIsWrappedAndCalledBackWithCall) {
  ConfigureDesktop({{"desktop.gdprStatus", "3"}});
  std::vector<int32_t> got;
  Service<IAdGDPRService>()->ShowUserInterface([&](int32_t status) { got.push_back(status); });
  auto calls = Bridge().transport->CallsOf("showUserInterface");
  ASSERT_EQ(calls.size(), 1u);
  auto record = nlohmann::json::parse(*calls[0].args[0]);
  EXPECT_EQ(record.at("__type"), "engine");
  EXPECT_GE(record.at("__ref").get<int64_t>(), 0);
  EXPECT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<int32_t>{3});
}

TEST_F(ServicesOverJvm, APlatformActionSendsCallAndDroppingItSendsUnref) {
  struct Listener : IUserStateListener {
    void onLogin(AccessToken token) override { logins.push_back(token.Uid.value_or("")); }
    void onLogout() override { ++logouts; }
    std::vector<std::string> logins;
    int logouts = 0;
  };
  auto listener = std::make_shared<Listener>();
  auto login = Service<ILoginService>();
  Action unregister = login->RegisterUserStateListener(listener);
  auto registered = Bridge().transport->CallsOf("registerUserStateListener");
  ASSERT_EQ(registered.size(), 1u);
  const int64_t actionId = RefOf(registered[0].result);

  // The platform calls the listener by its own method names.
  auto user = Result(login->Login());
  ASSERT_TRUE(user.has_value());
  EXPECT_TRUE(PumpUntil([&] { return !listener->logins.empty(); }));
  EXPECT_EQ(listener->logins, std::vector<std::string>{user->UID.value_or("?")});

  Bridge().transport->Clear();
  unregister();
  auto calls = Bridge().transport->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, actionId);
  EXPECT_EQ(calls[0].funcName, "call");
  EXPECT_TRUE(calls[0].args.empty());

  unregister = nullptr;
  EXPECT_EQ(Bridge().transport->Unrefs(), std::vector<int64_t>{actionId});
}

TEST_F(ServicesOverJvm, BoxedAnswersFollowTheirExactRules) {
  auto* converter = Bridge().Context().Converter();
  struct Case {
    const char* text;
    bool value;
  };
  for (const Case& c : {Case{"true", true}, Case{"True", false}, Case{"1", false}, Case{" true", false}}) {
    EXPECT_EQ(converter->StringToValueOf<CrossBool>(std::string(c.text)).Value, c.value) << c.text;
  }
  EXPECT_NO_THROW(converter->StringToValueOf<CrossVoid>(std::string("{\"anything\":1}")));
  auto error =
      converter->StringToValueOf<std::exception_ptr>(std::string(R"({"code":3,"msg":"bad","sdkCode":7})"));
  try {
    std::rethrow_exception(error);
  } catch (const Orlix::Base::NativeEx& e) {
    EXPECT_EQ(e.Code, 3);
    EXPECT_EQ(e.SdkCode, 7);
    EXPECT_STREQ(e.what(), "bad");
  }
}

}  // namespace
