// The bridge end to end, over each platform side: the loop-back side and the Java side in a real JVM.
// Value encodings through the platform's echo, the per-frame drain, releases, failures of "invoke",
// calls from the platform side to host objects, and asynchronous results through awaitable proxies.
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "bridge/AndroidRemotePlatform.h"
#include "bridge/Boxed.h"
#include "bridge/BridgeFixtures.h"
#include "bridge/Errors.h"
#include "bridge/RunOnMainThread.h"
#include "services/AsyncErrors.h"

using namespace bridge_test;
using namespace Trelvo::Cross;
using Orlix::Base::Api::Awaiter;
using Orlix::Base::Api::IAwaiter;
using Orlix::Base::Api::IDisposable;

namespace {

struct Point {
  int32_t x = 0;
  std::optional<std::string> label;
  bool operator==(const Point&) const = default;
};

// Blue is 4 and not 1, so a test can tell the number of an enumerator from its position: it must
// cross as "4".
enum class Color : int32_t { Red = 0, Blue = 4 };

}  // namespace

namespace Trelvo::Cross {
template <>
struct RecordFields<Point> {
  // The order here is the order in the text: {"x":1,"label":"a"}. The specialization has to be
  // declared before the first use of Point as a record, hence the break in the unnamed namespace.
  static constexpr auto fields = std::make_tuple(Field(&Point::x, "x"), Field(&Point::label, "label"));
};
}  // namespace Trelvo::Cross

namespace {

class BridgeSidesTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Each call returns the same shared object, so state left by one test is seen by the next. That
  // is why the tests compare counts before and after and do not expect fixed totals.
  TestSide& side() { return SideNamed(GetParam()); }
};

TEST_P(BridgeSidesTest, ValuesSurviveTheRoundTripThroughThePlatform) {
  auto service = side().Service();
  const std::string emoji = "\xF0\x9F\x98\x80 smile";
  // The explicit length is needed, because the constructor from a plain literal would stop at the
  // NUL and leave just "a".
  const std::string withNul("a\0b", 3);
  for (const std::string& s : {std::string("abc"), std::string(), emoji, withNul,
                               std::string("\"quoted\\\" \n"), std::string("中文")})
    EXPECT_EQ(service->EchoAs<std::string>(s), s);
  EXPECT_EQ(service->EchoAs<int32_t>(-5), -5);
  EXPECT_EQ(service->EchoAs<int32_t>(std::numeric_limits<int32_t>::min()),
            std::numeric_limits<int32_t>::min());
  // 9007199254740993 has no exact double; a path through floating point would bring back
  // 9007199254740992.
  const int64_t beyondDouble = (int64_t{1} << 53) + 1;
  EXPECT_EQ(service->EchoAs<int64_t>(beyondDouble), beyondDouble);
  EXPECT_EQ(service->EchoAs<int64_t>(std::numeric_limits<int64_t>::max()),
            std::numeric_limits<int64_t>::max());
  // NaN never equals itself and -0.0 equals 0.0, so these two need isnan and signbit where
  // EXPECT_EQ would fail or prove nothing.
  EXPECT_TRUE(std::isnan(service->EchoAs<double>(std::nan(""))));
  EXPECT_TRUE(std::signbit(service->EchoAs<double>(-0.0)));
  EXPECT_EQ(service->EchoAs<double>(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
  EXPECT_EQ(service->EchoAs<float>(1.5e-7f), 1.5e-7f);
  EXPECT_EQ(service->EchoAs<double>(0.1), 0.1);
  EXPECT_EQ(service->EchoAs<bool>(true), true);
  EXPECT_EQ(service->EchoAs<Color>(Color::Blue), Color::Blue);
  EXPECT_EQ(service->EchoAs<std::vector<std::string>>({}), std::vector<std::string>{});
  EXPECT_EQ(service->EchoAs<std::vector<Point>>({{1, "a"}, {2, std::nullopt}}),
            (std::vector<Point>{{1, "a"}, {2, std::nullopt}}));
  std::map<std::string, int32_t> dict{{"k", 1}, {emoji, 2}};
  EXPECT_EQ(service->EchoAs(dict), dict);
  Json object = Json::parse(R"({"b":1,"a":[true,null,"x"]})");
  EXPECT_EQ(service->EchoAs(object).dump(), object.dump());
  EXPECT_EQ(service->EchoAs<std::optional<std::string>>(std::nullopt), std::nullopt);
}

// What the platform side sees: the exact value string of each declared type, as it arrived there.
TEST_P(BridgeSidesTest, ThePlatformReceivesTheValueStringOfTheDeclaredType) {
  auto service = side().Service();
  // Each case sends through a lambda, because the declared type picks the encoding and is a
  // template argument of Received. That method joins a single argument, so no separator is added,
  // and decoding the answer gives back the exact text that arrived.
  struct Case {
    const char* what;
    std::function<std::string(TestServiceProxy&)> send;
    std::string text;
  };
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::vector<Case> cases = {
      {"string", [](auto& s) { return s.Received(std::string("abc")); }, "\"abc\""},
      {"empty string", [](auto& s) { return s.Received(std::string()); }, "\"\""},
      {"null string", [](auto& s) { return s.Received(std::optional<std::string>()); }, "null"},
      {"escapes", [](auto& s) { return s.Received(std::string("q\"b\\\n")); }, R"("q\"b\\\n")"},
      {"emoji", [&](auto& s) { return s.Received(emoji); }, "\"" + emoji + "\""},
      {"U+0000 in a string", [](auto& s) { return s.Received(std::string("a\0b", 3)); }, R"("a\u0000b")"},
      {"U+0000 as a char", [](auto& s) { return s.Received(u'\0'); }, std::string("\0", 1)},
      {"char", [](auto& s) { return s.Received(u'A'); }, "A"},
      {"true", [](auto& s) { return s.Received(true); }, "True"},
      {"false", [](auto& s) { return s.Received(false); }, "False"},
      {"int", [](auto& s) { return s.Received(int32_t{-5}); }, "-5"},
      {"long 2^53+1", [](auto& s) { return s.Received((int64_t{1} << 53) + 1); }, "9007199254740993"},
      {"float", [](auto& s) { return s.Received(1.5e-7f); }, "1.5E-07"},
      {"double", [](auto& s) { return s.Received(0.1); }, "0.1"},
      {"NaN", [](auto& s) { return s.Received(std::nan("")); }, "NaN"},
      {"-Infinity", [](auto& s) { return s.Received(-std::numeric_limits<double>::infinity()); },
       "-Infinity"},
      {"-0.0", [](auto& s) { return s.Received(-0.0); }, "-0"},
      {"enum", [](auto& s) { return s.Received(Color::Blue); }, "4"},
      {"empty list", [](auto& s) { return s.Received(std::vector<std::string>()); }, "[]"},
      {"records",
       [](auto& s) {
         return s.Received(std::vector<Point>{{1, "a"}, {2, std::nullopt}});
       },
       R"([{"x":1,"label":"a"},{"x":2,"label":null}])"},
      {"empty dict", [](auto& s) { return s.Received(std::map<std::string, int32_t>()); }, "{}"},
      {"json object", [](auto& s) { return s.Received(Json::parse(R"({"b":1,"a":[true,null]})")); },
       R"({"b":1,"a":[true,null]})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.send(*service), c.text) << c.what;

  // An interface crosses as a reference record of a new host id, also when the value is null.
  size_t before = side().HostTable().Count();
  for (auto listener :
       {std::shared_ptr<IListener>(std::make_shared<RecordingListener>()), std::shared_ptr<IListener>()}) {
    Json record = Json::parse(service->Received(listener));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.dump(),
              R"({"__ref":)" + std::to_string(record["__ref"].get<int64_t>()) + R"(,"__type":"engine"})");
    EXPECT_EQ(side().HostTable().Count(), before + 1);
    // Releasing the entry brings the table back to its old size, so before + 1 holds for the null
    // listener in the second turn as well.
    side().HostTable().UnRef(record["__ref"].get<int64_t>());
  }
}

TEST_P(BridgeSidesTest, StringsCrossAsUtf16) {
  auto service = side().Service();
  EXPECT_EQ(service->Utf16Length("\xF0\x9F\x98\x80"), 2);  // one emoji is a surrogate pair
  EXPECT_EQ(service->Utf16Length(std::string("a\0b", 3)), 3);
  EXPECT_EQ(service->Utf16Length("中文"), 2);
  // A value string crosses exactly as it is, a raw NUL in it too, in a short one and in a long one.
  for (std::string raw : {std::string("\"a\0b\"", 5), std::string("\"abcdefghij\0klmnopqrstuvwxyz\"", 29)})
    EXPECT_EQ(side().Context().RemotePlatform()->Invoke(service->_ref, "echo", {raw}), raw) << raw.size();
}

// Short texts take a path of their own through the transport (a fixed buffer), so lengths around its
// end, and a text that stops being plain ASCII only at the end, are each checked both ways; a short
// text after a long one shows that argument strings kept between calls hold nothing over.
TEST_P(BridgeSidesTest, TextsOfEveryLengthSurviveTheRoundTrip) {
  auto service = side().Service();
  // The quotes of the value string add two units, so a text of 254 letters travels as 256. The
  // closing 2 is the short text after the long ones.
  for (size_t length : {0, 1, 253, 254, 255, 256, 257, 1000, 5000, 2}) {
    std::string ascii(length, 'a');
    EXPECT_EQ(service->EchoAs<std::string>(ascii), ascii) << length;
    if (length >= 2) {
      std::string wide = ascii.substr(2) + "\xC3\xA9";  // the same number of units, the last one U+00E9
      EXPECT_EQ(service->EchoAs<std::string>(wide), wide) << length;
      // The accented letter is two bytes in UTF-8 but one UTF-16 unit, so a wide text of length
      // bytes has length - 1 units: for 256 that is 254 letters plus one, 255.
      EXPECT_EQ(service->Utf16Length(wide), static_cast<int32_t>(length - 1)) << length;
    }
  }
}

TEST_P(BridgeSidesTest, ArgumentsTravelInParameterOrder) {
  auto service = side().Service();
  // The platform answers with the number of arguments it got, so 4 shows that none was lost or
  // merged, and CountNone shows that an empty list stays empty.
  EXPECT_EQ(service->Count(1, true, "c", 2.5), 4);
  EXPECT_EQ(service->CountNone(), 0);
  // The strings arrive with their JSON quotes and the number bare, which shows both the order and
  // the encoding of each argument.
  EXPECT_EQ(service->Join("a", 5, "c"), R"("a"|5|"c")");
}

TEST_P(BridgeSidesTest, NullResultGivesTheDeclaredTypesDefault) {
  auto service = side().Service();
  // The platform answers with no value at all, and the declared return type alone decides what the
  // caller gets: false, zero, an empty optional or a null pointer.
  EXPECT_EQ(service->Call<bool>("nothing"), false);
  EXPECT_EQ(service->Call<int32_t>("nothing"), 0);
  EXPECT_EQ(service->Call<std::optional<Point>>("nothing"), std::nullopt);
  EXPECT_EQ(service->Call<std::shared_ptr<ITestService>>("nothing"), nullptr);
}

TEST_P(BridgeSidesTest, InvokeFailuresAreLoggedAsInformationAndRethrown) {
  auto service = side().Service();
  LogRecorder log;
  try {
    service->Fail("no stock");
    FAIL() << "expected the platform's error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("platform failed: no stock"), std::string::npos) << e.what();
  }
  // The same failure must be logged at the Log level and not at Error, since the caller already
  // receives it as an exception.
  EXPECT_TRUE(log.Has(engine::LogType::Log, "platform failed: no stock"));
  EXPECT_FALSE(log.Has(engine::LogType::Error, "platform failed"));
}

TEST_P(BridgeSidesTest, AnIdleFrameConsumesExactlyOnce) {
  // Frame is static and touches no side, so this call makes sure the bridge exists before the
  // first frame.
  side();
  // Drains what earlier tests left behind, so the next frame is truly idle and its single consume
  // is the one that finds nothing.
  TestSide::Frame();
  int before = side().ConsumeCalls();
  TestSide::Frame();
  EXPECT_EQ(side().ConsumeCalls() - before, 1);
}

TEST_P(BridgeSidesTest, QueuedMessagesRunInOrderInOneFrameAndAThrowingOneDoesNotStopThem) {
  auto listener = std::make_shared<RecordingListener>();
  listener->selfRef = listener;
  // The id is registered under the interface type, not the concrete class, because the method
  // table used for calls belongs to IListener.
  auto id = side().HostTable().Ref(&TypeOf<std::shared_ptr<IListener>>(),
                                   Value(std::shared_ptr<IListener>(listener)));
  LogRecorder log;
  // The first number is the message type: 1 calls a method, 2 releases the id, and the 3 below is
  // skipped, though it still counts as consumed.
  side().Post(1, id, "onPing", {"1", "\"one\""});
  side().Post(1, id, "onFail", {});
  side().Post(3, id, "onPing", {"9", "\"ignored\""});
  side().Post(1, id, "onPing", {"2", "\"two\""});
  // The escaped surrogate pair must come out as the four UTF-8 bytes F0 9F 98 80.
  side().Post(1, id, "onPing", {"3", R"("\ud83d\ude00")"});
  int before = side().ConsumeCalls();
  TestSide::Frame();
  EXPECT_EQ(listener->pings, (std::vector<std::string>{"1:one", "2:two", "3:\xF0\x9F\x98\x80"}));
  EXPECT_EQ(side().ConsumeCalls() - before, 6);  // five messages and the empty answer
  EXPECT_TRUE(log.Has(engine::LogType::Error, "listener failed"));
  // The release is a queued message too, so the id stays valid until the next frame has run.
  side().Post(2, id, "", {});
  TestSide::Frame();
  EXPECT_THROW(side().HostTable().Get(id), std::runtime_error);
}

TEST_P(BridgeSidesTest, CallsOnHostObjectsFailIntoTheErrorLog) {
  auto listener = std::make_shared<RecordingListener>();
  auto id = side().HostTable().Ref(&TypeOf<std::shared_ptr<IListener>>(),
                                   Value(std::shared_ptr<IListener>(listener)));
  struct Case {
    int64_t ref;
    std::string funcName;
    ArgStrings params;
    std::string logged;
  };
  // Each row fails at a later stage: unknown id, wrong case in the name, a name registered twice
  // and so ambiguous, too few arguments, text that is no number, and text that is no JSON.
  std::vector<Case> cases = {
      {987654321, "onPing", {"1", "\"x\""}, "objRef: 987654321 not found!"},
      {id, "OnPing", {"1", "\"x\""}, "Type: Tests.IListener, Method:OnPing expected"},
      {id, "twice", {}, "Type: Tests.IListener, Method:twice expected"},
      {id, "onPing", {"1"}, "Index was outside the bounds of the array."},
      {id, "onPing", {"one", "\"x\""}, "The input string 'one' was not in a correct format."},
      {id, "onPing", {"1", "plain"}, "parse error"},
  };
  for (const auto& c : cases) {
    // A fresh recorder for each case, so an error logged by an earlier row cannot satisfy this
    // one.
    LogRecorder log;
    side().Post(1, c.ref, c.funcName, c.params);
    TestSide::Frame();
    EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged)) << c.funcName << " -> " << c.logged;
  }
  EXPECT_TRUE(listener->pings.empty());
  // Surplus arguments are ignored, unlike missing ones: the third value is dropped and the call
  // goes through. It also shows that the failures above left the entry usable.
  side().Post(1, id, "onPing", {"7", "\"x\"", "extra"});
  TestSide::Frame();
  EXPECT_EQ(listener->pings, std::vector<std::string>{"7:x"});
}

TEST_P(BridgeSidesTest, AHostMethodReturningAnInterfaceEntersItInTheTable) {
  auto listener = std::make_shared<RecordingListener>();
  // The listener holds itself only weakly; a strong pointer would be a cycle that keeps it alive
  // forever.
  listener->selfRef = listener;
  auto id = side().HostTable().Ref(&TypeOf<std::shared_ptr<IListener>>(),
                                   Value(std::shared_ptr<IListener>(listener)));
  size_t before = side().HostTable().Count();
  side().Post(1, id, "self", {});
  TestSide::Frame();
  // The returned object is already in the table under id, yet it gets an entry of its own, because
  // every crossing takes a new host id.
  EXPECT_EQ(side().HostTable().Count(), before + 1);
}

TEST_P(BridgeSidesTest, DroppingAProxySendsOneUnrefInTheNextFrame) {
  auto service = side().Service();
  int64_t id = service->_ref;
  // Flushes releases still queued from earlier work before the record is cleared; otherwise they
  // would show up among the ids checked below.
  TestSide::Frame();
  side().ClearUnrefs();
  service.reset();
  // Dropping the proxy only queues the release. Nothing reaches the platform before the frame.
  EXPECT_TRUE(side().Unrefs().empty());
  TestSide::Frame();
  EXPECT_EQ(side().Unrefs(), std::vector<int64_t>{id});
  // A second frame must not send the same id again, so the record stays at one entry.
  TestSide::Frame();
  EXPECT_EQ(side().Unrefs(), std::vector<int64_t>{id});
}

TEST_P(BridgeSidesTest, AProxyReleasedOnAnotherThreadDuringADrainGoesOutNextFrame) {
  auto service = side().Service();
  int64_t id = service->_ref;
  TestSide::Frame();
  side().ClearUnrefs();
  auto released = std::make_shared<std::atomic<bool>>(false);
  std::thread dropper;
  // A registered function starts the release and waits for it to have queued: the release waits for
  // the runner's lock, so it lands after this drain.
  auto start = Trelvo::Platform::RunOnMainThread::MakeFunc([&, released] {
    // The proxy is moved into the thread, so its last owner is dropped there and not on the main
    // thread.
    dropper = std::thread([s = std::move(service), released]() mutable {
      s.reset();
      released->store(true);
    });
    return true;
  });
  Trelvo::Platform::RunOnMainThread::Instance()->Add(start);
  TestSide::Frame();
  // The join must come after the frame. The release needs the lock that the drain holds, so
  // joining inside the registered function would deadlock.
  dropper.join();
  EXPECT_TRUE(released->load());
  EXPECT_TRUE(side().Unrefs().empty());
  TestSide::Frame();
  EXPECT_EQ(side().Unrefs(), std::vector<int64_t>{id});
}

TEST_P(BridgeSidesTest, AnAwaitableAnsweredTwiceReachesAOneChanceAwaiterOnce) {
  auto service = side().Service();
  std::vector<std::string> results;
  std::shared_ptr<IDisposable> handle;
  size_t tableBefore = side().HostTable().Count();
  // The platform will answer twice with "paid"; the awaiter below accepts one result only, so the
  // second must vanish without reaching either callback.
  auto awaitable = service->Awaitable("paid", 2);
  ASSERT_NE(awaitable, nullptr);
  awaitable->Await(Awaiter::Create<std::string>([&](std::string s) { results.push_back(s); },
                                                [&](Orlix::Base::Api::Error) { results.push_back("error"); },
                                                [&](std::shared_ptr<IDisposable> d) { handle = d; },
                                                Awaiter::AwaiterFlags::OneChance));
  EXPECT_EQ(side().HostTable().Count(), tableBefore + 1);  // the awaiter, until the platform releases it
  EXPECT_TRUE(results.empty());
  // This one frame delivers the subscription with its handle, both answers and the release of the
  // awaiter, which is why the table is back to its old size at the end.
  TestSide::Frame();
  EXPECT_EQ(results, std::vector<std::string>{"paid"});
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->IsCanceled());
  // The handle is a proxy for an object on the platform side, so IsCanceled reads the flag back
  // from there, and no frame is needed in between.
  handle->Cancel();
  EXPECT_TRUE(handle->IsCanceled());
  EXPECT_EQ(side().HostTable().Count(), tableBefore);
}

TEST_P(BridgeSidesTest, AnErrorResultBecomesANativeError) {
  auto listener = Awaiter::Create<std::string>(nullptr, nullptr);
  std::string message;
  int code = 0;
  auto awaiter = Awaiter::Create<std::string>(nullptr, [&](Orlix::Base::Api::Error e) {
    try {
      // The error is an exception pointer, so its type and fields can only be read by rethrowing
      // and catching it.
      std::rethrow_exception(e);
    } catch (const Orlix::Base::NativeEx& n) {
      message = n.what();
      code = n.Code;
    }
  });
  auto id = side().HostTable().Ref(&TypeOf<std::shared_ptr<IAwaiter<std::string>>>(), Value(awaiter));
  // The code 3 and the sdkCode 7 differ on purpose in this check: it fails if the wrong one ends
  // up in Code.
  side().Post(1, id, "onError", {R"({"code":3,"msg":"bad","sdkCode":7,"stack":""})"});
  TestSide::Frame();
  EXPECT_EQ(message, "bad");
  EXPECT_EQ(code, 3);
  // The alias lookup: the platform name and the host name reach the same method; other spellings fail.
  LogRecorder log;
  side().Post(1, id, "onsuccess", {"\"x\""});
  TestSide::Frame();
  EXPECT_TRUE(
      log.Has(engine::LogType::Error, "Type: Orlix.Base.Api.IAwaiter<string>, Method:onsuccess expected"));
}

// An awaiter's methods are reached by their platform names (the registration's aliases) and by their
// host names; any other spelling fails into the error log and delivers nothing.
TEST_P(BridgeSidesTest, AwaiterMethodsAnswerToTheirAliasesAndHostNamesOnly) {
  std::vector<std::string> got;
  // With the Base flag the awaiter keeps accepting results, which the four successful rows need
  // since they share it.
  auto awaiter = Awaiter::Create<std::string>([&](std::string s) { got.push_back(s); },
                                              [&](Orlix::Base::Api::Error) { got.push_back("error"); },
                                              Awaiter::AwaiterFlags::Base);
  auto id = side().HostTable().Ref(&TypeOf<std::shared_ptr<IAwaiter<std::string>>>(), Value(awaiter));
  struct Case {
    std::string funcName;
    std::string argument;
    std::string delivered;  // empty: it must fail
  };
  std::vector<Case> cases = {
      {"onSuccess", "\"alias\"", "alias"},
      {"OnSuccess", "\"host\"", "host"},
      {"onError", "{\"msg\":\"m\"}", "error"},
      {"OnError", "{}", "error"},
      {"onsuccess", "\"x\"", ""},
      {"ONSUCCESS", "\"x\"", ""},
      {"success", "\"x\"", ""},
      {"await", "\"x\"", ""},
  };
  for (const auto& c : cases) {
    LogRecorder log;
    // The vector is shared by all rows, so it is emptied before each; a failing row can then be
    // checked by its staying empty.
    got.clear();
    side().Post(1, id, c.funcName, {c.argument});
    TestSide::Frame();
    if (c.delivered.empty()) {
      EXPECT_TRUE(got.empty()) << c.funcName;
      EXPECT_TRUE(log.Has(engine::LogType::Error,
                          "Type: Orlix.Base.Api.IAwaiter<string>, Method:" + c.funcName + " expected"))
          << c.funcName;
    } else {
      EXPECT_EQ(got, std::vector<std::string>{c.delivered}) << c.funcName;
    }
  }
  // No platform object owns this entry, so the test releases it itself and leaves the shared table
  // as it found it.
  side().HostTable().UnRef(id);
}

// The side's name is both the parameter and the suffix of the test name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sides, BridgeSidesTest, ::testing::Values("loopback", "jvm"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// The older transport reaches the same platform side through the activity object's instance methods.
TEST(AndroidRemotePlatformOldTest, CallsAndReleasesGoThroughTheActivityObject) {
  // Building the JVM side first gives access to its release record, which is used below to observe
  // a different bridge.
  TestSide& jvm = JvmSide();
  TestSide::Frame();
  jvm.ClearUnrefs();
  int64_t id = 0;
  {
    // This is a second bridge with its own context. TestSide::Service() would use the shared one,
    // so its lookup is repeated here by hand.
    auto facade = Trelvo::Platform::AndroidRemotePlatformOld::Create();
    facade->BaseSettings(TestProxyMaps(), nullptr, nullptr);
    auto root = facade->GetRemotePresetObject<ITestService>();
    auto* rootProxy = dynamic_cast<TestServiceProxy*>(root.get());
    auto context =
        std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(facade)->Context();
    auto service = std::dynamic_pointer_cast<TestServiceProxy>(
        Impl::NativeInvocationHandler::Invoke<std::shared_ptr<ITestService>, std::string, std::string>(
            context.get(), rootProxy->_ref, "findService", "TestService", ""));
    ASSERT_NE(service, nullptr);
    // The id is noted while the proxy is alive, since it is needed after the reset.
    id = service->_ref;
    EXPECT_EQ(service->Join("old", 1, "way"), R"("old"|1|"way")");
    service.reset();
    root.reset();
    // The frame has to run inside this scope, while the facade and its context still exist to
    // carry the queued release.
    TestSide::Frame();
  }
  auto unrefs = jvm.Unrefs();
  // Looks for the id among all releases and does not compare the whole list, because the root
  // proxy was dropped in the same frame.
  EXPECT_NE(std::find(unrefs.begin(), unrefs.end(), id), unrefs.end());
}

// The platform side answering with no element at all fails the call; the next call is unaffected.
TEST(AndroidRemotePlatformTest, AnEmptyResultFailsTheCall) {
  auto service = JvmSide().Service();
  LogRecorder log;
  try {
    // An answer with no element is not the same as a null element: "nothing" gives the default
    // value, while this call must throw.
    service->Call<int32_t>("empty");
    FAIL() << "expected the empty result to fail";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Index was outside the bounds of the array.");
  }
  EXPECT_TRUE(log.Has(engine::LogType::Log, "Index was outside the bounds of the array."));
  EXPECT_EQ(service->Call<int32_t>("nothing"), 0);
  EXPECT_EQ(service->Count(1, true, "c", 2.5), 4);
}

}  // namespace
