// The service proxies against the desktop platform side in a real JVM: what goes on the wire for
// "findService", arguments, records and callbacks, and what comes back.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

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

// Tests the C++ service proxies against a real platform side, watching both ends of the bridge. A
// typed call on a proxy is turned into an object id, a method name and JSON text arguments; the
// recording transport keeps these, and the answer comes back as text that is decoded by its
// declared type. Objects cross as references, so awaitables, callbacks and listeners are called
// back by id and released with an unref. Service fetches a proxy and clears the record, Result
// pumps frames until an awaitable answers, and the tests then compare the recorded calls and
// unrefs.
class ServicesOverJvm : public ::testing::Test {
 protected:
  void SetUp() override {
    Bridge();
    ConfigureDesktop();
    Bridge().transport->FailOn({});
    // Tests count recorded calls exactly, so each has to start from an empty record.
    Bridge().transport->Clear();
  }
  template <class I>
  std::shared_ptr<I> Service(const std::string& extra = "") {
    auto service = Bridge().manager->GetService<I>(extra);
    // Drops the "findService" call just made, so that a test sees only what it sends through the
    // proxy. A call to Service also wipes earlier records, so those have to be read before the
    // next one.
    Bridge().transport->Clear();
    return service;
  }
  // Awaits `awaitable` once and pumps frames until it answers. A record answer is already optional
  // (the platform may answer null); it comes back as it is, empty for null.
  template <class T>
  std::optional<T> Result(const Awaitable<T>& awaitable, int maxFrames = 2000) {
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
    // Either outcome ends the wait, so a platform error shows up as its own text in the check
    // below and not as a timeout.
    EXPECT_TRUE(PumpUntil([&] { return value.has_value() || !error.empty(); }, maxFrames)) << "no answer";
    EXPECT_EQ(error, "");
    return value;
  }
  template <class R>
  std::optional<R> Result(const Awaitable<std::optional<R>>& awaitable, int maxFrames = 2000) {
    // Naming std::optional<R> explicitly selects the overload above, which would otherwise give a
    // nested optional. The return then flattens it: a null answer and no answer both come back
    // empty.
    auto answer = Result<std::optional<R>>(awaitable, maxFrames);
    return answer ? *answer : std::nullopt;
  }
};

TEST_F(ServicesOverJvm, FindServiceSendsTheNamesAndGivesAFreshProxyEachTime) {
  auto* manager = dynamic_cast<ServiceManagerProxy*>(Bridge().manager.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->_ref, -1);

  // The manager is used directly here because Service would clear the very calls this test
  // inspects.
  auto first = Bridge().manager->GetService<IPayService>("");
  auto second = Bridge().manager->GetService<IPayService>("");
  auto calls = Bridge().transport->Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const Call& c : calls) {
    EXPECT_EQ(c.id, -1);
    EXPECT_EQ(c.funcName, "findService");
    // Arguments are JSON texts, so a string travels with its quotes and the empty extra as a pair
    // of quotes, not as an empty argument.
    EXPECT_EQ(c.args, (ArgStrings{"\"PayService\"", "\"\""}));
  }
  auto* a = dynamic_cast<GenClass_IPayService*>(first.get());
  auto* b = dynamic_cast<GenClass_IPayService*>(second.get());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->_ref, RefOf(calls[0].result));
  EXPECT_EQ(b->_ref, RefOf(calls[1].result));
  // The platform side hands out a new reference for each lookup, so two proxies for one service do
  // not share an id, and releasing one leaves the other's alone.
  EXPECT_NE(a->_ref, b->_ref);
}

// The name lookup happens on the host before the transport is touched, so an interface that has no
// service name costs no call and throws with its full type name.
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
  // Records are compared as text, so the key names and their order are part of what is checked.
  EXPECT_EQ(calls[0].args,
            (ArgStrings{R"({"productId":"gem.60","productName":"60 gems"})",
                        R"({"roleId":"r-1","roleName":"Ann","serverId":"s-1","serverName":"North"})",
                        "\"payload-1\""}));
  auto* proxy = dynamic_cast<GenClass_IAwaitable_1<std::string>*>(awaitable.get());
  ASSERT_NE(proxy, nullptr);
  // The platform answers "pay" with a reference to its awaitable, and the proxy takes over that
  // id; the receipt itself comes later, through "await".
  EXPECT_EQ(proxy->_ref, RefOf(calls[0].result));

  auto receipt = Result(awaitable);
  ASSERT_TRUE(receipt.has_value());
  EXPECT_NE(receipt->find("\"productId\":\"gem.60\""), std::string::npos) << *receipt;
  auto awaits = Bridge().transport->CallsOf("await");
  ASSERT_EQ(awaits.size(), 1u);
  // The wait goes to the awaitable's id and not to the pay service. Its one argument is a
  // reference record for the host's awaiter, marked "engine" so that the platform knows which side
  // owns the object.
  EXPECT_EQ(awaits[0].id, proxy->_ref);
  EXPECT_EQ(nlohmann::json::parse(*awaits[0].args[0]).at("__type"), "engine");

  // The order stays unconsumed until it is consumed once.
  EXPECT_EQ(Result(pay->CheckUnconsumedOrder("gem.60"))->Value, true);
  EXPECT_NE(Result(pay->ConsumeOrder("gem.60"))->find("gem.60"), std::string::npos);
  EXPECT_EQ(Result(pay->CheckUnconsumedOrder("gem.60"))->Value, false);
}

// Members left unset must still be sent, each with its own default: null for the gateway's
// httpPath, "" for the FAQ texts, "0" for staffFlag and "POST" for the HTTP method. The
// notification's Id is written under the key identifier. The comparison is on the whole text, so
// an added, missing or reordered key fails its case.
TEST_F(ServicesOverJvm, RecordsTravelWithTheKeysAndDefaultsThePlatformReads) {
  struct Case {
    const char* name;
    std::function<void()> send;
    const char* method;
    // Zero-based position of the argument to compare: 3 picks 0.5f out of SetPayment("t-1",
    // "store", "USD", 0.5f), which is expected as 0.5 without quotes.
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
    // Fetching the service inside send clears the record again, so the call under test is the only
    // one left afterwards.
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
  // rfind with position 0 tests for a prefix: it gives 0 if the text starts with it and npos
  // otherwise.
  EXPECT_EQ(ad->reference->rfind("desktop-ad-", 0), 0u);
  // Asked through a newly fetched proxy: the advertisement is identified by its reference text,
  // not by the proxy that created it.
  EXPECT_TRUE(Service<IAdManagerService>("admob")->GetStatus(*ad->reference));

  auto auth = Result(Service<IAuthenticateService>()->Authenticate(true));
  ASSERT_TRUE(auth.has_value());
  EXPECT_EQ(auth->IsAdult, 1);

  auto prices = Service<IPayService>()->GetProductLocalizePrice({"a", "b"});
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[1].ProductId, "b");
  // The list of ids goes out as one JSON array in a single argument, and the answers are read back
  // in the same order.
  EXPECT_EQ(Bridge().transport->CallsOf("getProductLocalizePrice")[0].args[0], R"(["a","b"])");

  auto memory = Service<IDeviceService>()->GetCurrentMemory();
  ASSERT_TRUE(memory && memory->TotalMemory.has_value());
  // The amount arrives as text and has to be converted before it can be compared as a number.
  EXPECT_GT(std::stoll(*memory->TotalMemory), 0);
  EXPECT_EQ(Service<IDeviceService>()->GetDeviceOs(), "Linux");
}

TEST_F(ServicesOverJvm, AHostActionIsWrappedAndCalledBackWithCall) {
  // The setting fixes what the desktop side answers, so the 3 that reaches the callback is known
  // to have made the whole trip.
  ConfigureDesktop({{"desktop.gdprStatus", "3"}});
  std::vector<int32_t> got;
  Service<IAdGDPRService>()->ShowUserInterface([&](int32_t status) { got.push_back(status); });
  auto calls = Bridge().transport->CallsOf("showUserInterface");
  ASSERT_EQ(calls.size(), 1u);
  auto record = nlohmann::json::parse(*calls[0].args[0]);
  // The lambda itself cannot cross, so a reference record goes in its place and the platform calls
  // back by the id in it. The call arrives only while frames are pumped, hence the wait below.
  EXPECT_EQ(record.at("__type"), "engine");
  EXPECT_GE(record.at("__ref").get<int64_t>(), 0);
  EXPECT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<int32_t>{3});
}

// Follows an action owned by the platform through its life on the host. Registering a listener
// answers a reference that is wrapped as a callable; calling it sends "call" to that id, and
// destroying it sends the unref. The two are separate steps, so calling unregister does not by
// itself release the platform object.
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
  // The two fallbacks differ on purpose of the check: with no uid on either side the listener
  // would hold "" and the login "?", so two missing values cannot pass as equal.
  EXPECT_EQ(listener->logins, std::vector<std::string>{user->UID.value_or("?")});

  Bridge().transport->Clear();
  unregister();
  auto calls = Bridge().transport->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, actionId);
  EXPECT_EQ(calls[0].funcName, "call");
  EXPECT_TRUE(calls[0].args.empty());

  // Emptying the std::function destroys the only copy held here, which is what triggers the
  // release.
  unregister = nullptr;
  EXPECT_EQ(Bridge().transport->Unrefs(), std::vector<int64_t>{actionId});
}

TEST_F(ServicesOverJvm, HostActionsOfEachShapeAreCalledBackWithArgumentsDecodedByType) {
  const std::filesystem::path folder = std::filesystem::path(Bridge().dataFolder) / "copy";
  std::filesystem::create_directories(folder);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // platform is asked to copy it.
  std::ofstream(folder / "source.txt") << "saved game";
  struct Case {
    const char* name;
    std::function<void(std::vector<std::string>&)> send;
    std::vector<std::string> expected;
  };
  // The signature of the C++ callback decides how the platform's argument texts are decoded. The
  // same kind of answer becomes a CrossBool box in the first case and a plain bool in the second,
  // and the third takes two arguments of different types. An empty message after "ok:" means that
  // the copy reported no error text.
  const Case cases[] = {
      {"action(CrossBool) gets the box of the exact text true",
       [this](std::vector<std::string>& got) {
         Service<IDeviceService>()->RequestPermission(
             {"camera"}, [&got](CrossBool granted) { got.push_back(granted.Value ? "yes" : "no"); });
       },
       {"yes"}},
      {"action(bool)",
       [this](std::vector<std::string>& got) {
         Service<IUtilityService>()->GotoAppSettingsView(
             [&got](bool back) { got.push_back(back ? "true" : "false"); });
       },
       {"true"}},
      {"action(bool, string) after a copy",
       [&](std::vector<std::string>& got) {
         Service<IUtilityService>()->CopyFileTo(
             (folder / "source.txt").string(), (folder / "copy.txt").string(),
             [&got](bool ok, std::string message) { got.push_back((ok ? "ok:" : "failed:") + message); });
       },
       {"ok:"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    c.send(got);
    EXPECT_TRUE(PumpUntil([&] { return got.size() >= c.expected.size(); })) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
  std::ifstream copied(folder / "copy.txt");
  // Read only after the callback has reported success, since the copy is made by the platform side
  // and may finish after the call returns.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "saved game");
}

TEST_F(ServicesOverJvm, APlatformActionOfThreeArgumentsSendsThemByTypeAndDroppingItSendsUnref) {
  // Any platform-side object serves as the target; the listener registration answers one.
  auto login = Service<ILoginService>();
  struct Quiet : IUserStateListener {
    void onLogin(AccessToken) override {}
    void onLogout() override {}
  };
  Action unregister = login->RegisterUserStateListener(std::make_shared<Quiet>());
  const ValueString record = Bridge().transport->CallsOf("registerUserStateListener").at(0).result;
  const int64_t id = RefOf(record);
  Bridge().transport->Clear();

  // Builds a second callable from the reference that unregister already wraps. unregister stays
  // alive to the end of the test, so its own unref cannot mix with the ones checked here.
  auto notify = Bridge().Context().Converter()->StringToValueOf<ActionNotify>(record);
  notify("login", "guest", JObject::parse(R"({"level":3})"));
  auto calls = Bridge().transport->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, id);
  EXPECT_EQ(calls[0].funcName, "call");
  // Each argument is written by its own type: the strings gain quotes, while the JSON object goes
  // out as an object and not as quoted text.
  EXPECT_EQ(calls[0].args, (ArgStrings{"\"login\"", "\"guest\"", R"({"level":3})"}));
  EXPECT_TRUE(Bridge().transport->Unrefs().empty());

  // Copies of the callable share one platform reference, so only the last one to go may send the
  // unref. An early or repeated one would release an object still in use.
  auto copy = notify;
  notify = nullptr;
  EXPECT_TRUE(Bridge().transport->Unrefs().empty()) << "released while a copy still holds it";
  copy = nullptr;
  EXPECT_EQ(Bridge().transport->Unrefs(), std::vector<int64_t>{id});
}

// Downloads from a local server through the platform side, once with success and once with a 404.
// The answer is a record with a success value and an error part, so a failed download still
// arrives as a result and not through the error callback. The progress callback is handed a
// function owned by the platform; calling it sends "call" and waits for the answer.
TEST_F(ServicesOverJvm, ADownloadHandsTheHostAPlatformProgressFunctionAndAnswersATry) {
  httplib::Server server;
  // One request per connection, so stopping the server does not wait out an idle keep-alive.
  server.set_keep_alive_max_count(1);
  server.Get("/obb/main.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'x'), "application/octet-stream");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // The port is bound before the thread starts, so the address is known and valid when the first
  // download begins.
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::string folder = Bridge().dataFolder + "/downloads";

  struct Case {
    const char* path;
    bool val;
    int64_t progress;
    const char* errInfo;
  };
  for (const Case& c :
       {Case{"/obb/main.bin", true, 1000, nullptr}, Case{"/obb/missing.bin", false, 0, "HTTP 404"}}) {
    DownloadInfo info;
    info.Url = base + c.path;
    info.FilePath = folder;
    info.FileName = "main.bin";
    std::optional<DownloadProgress> seen;
    auto awaitable =
        Service<INetService>()->Download(info, [&](ProgressFunc progress) { seen = progress(); });
    // The frame limit is raised far above the default 2000 because this answer waits for an HTTP
    // transfer, which does not advance with the frames.
    auto result = Result(awaitable, 5'000'000);
    ASSERT_TRUE(result.has_value()) << c.path;
    EXPECT_EQ(result->val.Value, c.val) << c.path;
    if (c.errInfo) {
      EXPECT_EQ(result->err.reason, DownloadError::Reason::FAILED) << c.path;
      EXPECT_EQ(result->err.info, c.errInfo) << c.path;
    } else {
      EXPECT_FALSE(result->err.info.has_value()) << c.path;
    }
    // The platform function was called from the host with "call" and read as a DownloadProgress.
    EXPECT_TRUE(PumpUntil([&] { return seen.has_value(); })) << c.path;
    ASSERT_TRUE(seen.has_value()) << c.path;
    EXPECT_EQ(seen->current, c.progress) << c.path;
    // Both numbers are expected to match in either case: 1000 of 1000 bytes for the file, 0 of 0
    // for the missing one.
    EXPECT_EQ(seen->total, c.progress) << c.path;
    auto funcCalls = Bridge().transport->CallsOf("call");
    ASSERT_EQ(funcCalls.size(), 1u) << c.path;
    EXPECT_TRUE(funcCalls[0].args.empty()) << c.path;
    // The host dropped the function after the callback: the platform object is released once.
    auto unrefs = Bridge().transport->Unrefs();
    // Counts only this function's id, because other objects of the download may be released in the
    // same period.
    EXPECT_EQ(std::count(unrefs.begin(), unrefs.end(), funcCalls[0].id), 1) << c.path;
    Bridge().transport->Clear();
  }
  // Both cases name the same target file and the failing one runs last, so this also shows that a
  // 404 leaves the earlier download untouched.
  std::ifstream file(folder + "/main.bin", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), std::string(1000, 'x'));
  // The serving thread stays inside listen_after_bind until the server is stopped, so joining
  // first would wait forever.
  server.stop();
  serving.join();
}

TEST_F(ServicesOverJvm, BoxedAnswersFollowTheirExactRules) {
  auto* converter = Bridge().Context().Converter();
  struct Case {
    const char* text;
    bool value;
  };
  // Only the exact text true counts. Near misses such as "True", "1" or " true" are read as false
  // and raise no conversion error.
  for (const Case& c : {Case{"true", true}, Case{"True", false}, Case{"1", false}, Case{" true", false}}) {
    EXPECT_EQ(converter->StringToValueOf<CrossBool>(std::string(c.text)).Value, c.value) << c.text;
  }
  // CrossVoid carries no value, so the answer's content is not looked at and any record is
  // accepted.
  EXPECT_NO_THROW(converter->StringToValueOf<CrossVoid>(std::string("{\"anything\":1}")));
  // Asking for an exception_ptr turns an error text into a NativeEx that is returned, not thrown;
  // it has to be rethrown before its fields can be read.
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
