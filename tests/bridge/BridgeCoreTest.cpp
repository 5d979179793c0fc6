// The host reference table, the dispatcher's method choice, the proxy type table, the context's
// construction and the main-thread runner.
#include <gtest/gtest.h>

#include "bridge/BridgeFixtures.h"
#include "bridge/DefaultLocalPlatform.h"
#include "bridge/Errors.h"
#include "bridge/RunOnMainThread.h"
#include "bridge/TypeMetadataHelper.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"

using namespace bridge_test;
using namespace Trelvo::Cross;
using Orlix::Base::Api::Awaiter;
using Orlix::Base::Api::IAwaiter;
using Trelvo::Platform::RunOnMainThread;

namespace {

// Checks the host side of the bridge: objects entered in a reference table are called by id and
// name with arguments as strings, and the tests compare results and exact error texts. The helper
// below turns a thrown exception, with its nested causes, into text, or returns "no error".
// Dispatcher tests build a context over a loopback channel and call its local platform directly,
// with or without registered aliases. The remaining tests use the proxy storage, the main-thread
// runner and the field metadata on their own. Fixtures that need a main thread adopt the current
// one first.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return DescribeException(e);
  }
  return "no error";
}

// A null value takes an id like any other. After id 1 is released the next entry gets 3, so a
// stale id fails instead of reaching a newer object.
TEST(ReferenceManagerTest, IdsCountUpAndAreNeverReused) {
  Impl::DefaultReferenceManager table;
  const TypeDesc* t = &TypeOf<int32_t>();
  EXPECT_EQ(table.Ref(t, Value(1)), 0);
  EXPECT_EQ(table.Ref(t, Value(2)), 1);
  EXPECT_EQ(table.Ref(t, Value()), 2);
  table.UnRef(1);
  EXPECT_EQ(table.Ref(t, Value(3)), 3);
  EXPECT_EQ(MessageOf([&] { table.Get(1); }), "objRef: 1 not found!");
  // Releasing an id twice, or one that was never given out, does nothing: entries 0, 2 and 3
  // remain.
  table.UnRef(1);
  table.UnRef(777);
  EXPECT_EQ(table.Count(), 3u);
  // The preset has the fixed id -1. Putting a second one replaces the first, so the count rises by
  // one, not two.
  table.PutPresetObject({t, Value(10)});
  table.PutPresetObject({t, Value(20)});
  EXPECT_EQ(std::any_cast<int>(table.Get(-1).object), 20);
  EXPECT_EQ(table.Count(), 4u);
}

// Creates a facade over a loopback channel and reaches through it to the context, so the tests can
// enter objects and call them without sending messages. Nothing is registered by default: a test
// that needs the generated aliases calls Register itself.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    channel = std::make_shared<Trelvo::Platform::Loopback::LoopbackChannel>();
    facade = Export::CrossFacadeFactory().Create(Trelvo::Platform::Loopback::CreateTransport(channel));
    // The public facade interface is cast down to the factory's own class to get at Context(). The
    // cast is unchecked, so it relies on the factory creating exactly that class.
    context = std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(facade)->Context();
  }
  void Register() { facade->BaseSettings(TestProxyMaps(), nullptr, nullptr); }
  // Puts the value in the reference table under the given declared type and returns its id. The
  // value must hold the type that the descriptor names, since methods are looked up by the
  // descriptor.
  int64_t Enter(const TypeDesc& t, Value v) { return context->ReferenceManager()->Ref(&t, std::move(v)); }
  // Each argument is the encoded text of one value, so a string needs its own quotes: "\"x\""
  // decodes to x. A method without a result returns nullopt, as the OnSuccess call in a later test
  // shows.
  ValueString Call(int64_t id, const std::string& name, const Api::ArgStrings& args) {
    return context->LocalPlatform()->Invoke(id, name, args);
  }

  std::shared_ptr<Trelvo::Platform::Loopback::LoopbackChannel> channel;
  std::shared_ptr<Export::ICrossFacade> facade;
  std::shared_ptr<Impl::ICrossContext> context;
};

// Both the alias and the host name lead to the same method, and names are case-sensitive:
// onsuccess matches neither.
TEST_F(DispatcherTest, AwaiterMethodsAreFoundByAliasOrByTheirOwnName) {
  Register();
  std::vector<std::string> got;
  auto awaiter = Awaiter::Create<int32_t>([&](int32_t v) { got.push_back(std::to_string(v)); }, nullptr,
                                          Awaiter::AwaiterFlags::Base);
  auto id = Enter(TypeOf<std::shared_ptr<IAwaiter<int32_t>>>(), Value(awaiter));
  Call(id, "onSuccess", {"4"});
  Call(id, "OnSuccess", {"5"});
  EXPECT_EQ(got, (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(MessageOf([&] { Call(id, "onsuccess", {"6"}); }),
            "Type: Orlix.Base.Api.IAwaiter<int>, Method:onsuccess expected");
}

// The counterpart of the test above: with no alias table, onSuccess is unknown while OnSuccess
// still works. Both callbacks are null, and completing the awaiter is still accepted.
TEST_F(DispatcherTest, WithoutARegistrationOnlyTheHostNameIsFound) {
  auto awaiter = Awaiter::Create<int32_t>(nullptr, nullptr);
  auto id = Enter(TypeOf<std::shared_ptr<IAwaiter<int32_t>>>(), Value(awaiter));
  EXPECT_EQ(MessageOf([&] { Call(id, "onSuccess", {"1"}); }),
            "Type: Orlix.Base.Api.IAwaiter<int>, Method:onSuccess expected");
  EXPECT_EQ(Call(id, "OnSuccess", {"1"}), std::nullopt);
}

// A registration's alias leads to the host method of that name; a name without an alias is looked up
// as it is. A failed lookup on the alias path is not wrapped, on the direct path it is.
TEST_F(DispatcherTest, AliasesLeadToHostNamesAndFailAsTheirLookupDoes) {
  // One alias for each outcome: ping leads to an existing method, gone to a name the host type
  // does not have, and both to an overloaded one.
  context->Storage()->Put(&TypeOf<std::shared_ptr<IListener>>(), &ProxyClassOf<TestServiceProxy>(),
                          Export::AliasTable{{"ping", "onPing"}, {"gone", "offPing"}, {"both", "twice"}});
  auto listener = std::make_shared<RecordingListener>();
  auto id = Enter(TypeOf<std::shared_ptr<IListener>>(), Value(std::shared_ptr<IListener>(listener)));
  struct Case {
    std::string funcName;
    std::string outcome;
  };
  std::vector<Case> cases = {
      {"ping", "no error"},
      {"onPing", "no error"},
      {"Ping", "Type: Tests.IListener, Method:Ping expected"},
      {"gone", "Type: Tests.IListener, Method:gone expected"},
      {"both", "Ambiguous match found for 'Tests.IListener.twice'."},
      {"twice",
       "Type: Tests.IListener, Method:twice expected ---> Ambiguous match found for "
       "'Tests.IListener.twice'."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf([&] {
                // The called name travels as the quoted second argument, so the recorded pings
                // tell which calls got through.
                Call(id, c.funcName, {"1", "\"" + c.funcName + "\""});
              }),
              c.outcome)
        << c.funcName;
  EXPECT_EQ(listener->pings, (std::vector<std::string>{"1:ping", "1:onPing"}));
}

TEST_F(DispatcherTest, ADelegateRunsWithItsDecodedArgumentsOnCall) {
  std::string seen;
  std::function<void(int32_t, std::string)> f = [&](int32_t n, std::string s) {
    seen = std::to_string(n) + s;
  };
  auto id = Enter(TypeOf<Delegate>(), Value(TypeOf<decltype(f)>().boxDelegate(Value(f))));
  // A delegate answers to the name call in exactly this case. The two strings are decoded by the
  // parameter types of the function, int32_t and std::string, giving 3x.
  Call(id, "call", {"3", "\"x\""});
  EXPECT_EQ(seen, "3x");
  // Too few arguments fail with an index error before the function runs.
  EXPECT_EQ(MessageOf([&] { Call(id, "call", {"3"}); }), "Index was outside the bounds of the array.");
  EXPECT_EQ(MessageOf([&] { Call(id, "Call", {"3", "\"x\""}); }), "Type: delegate, Method:Call expected");
  std::function<int32_t(int32_t)> twice = [](int32_t v) { return v * 2; };
  // boxDelegate turns a typed function into the common Delegate form. Its result comes back
  // encoded as text, so 21 gives the string 42.
  auto fid = Enter(TypeOf<Delegate>(), Value(TypeOf<decltype(twice)>().boxDelegate(Value(twice))));
  EXPECT_EQ(Call(fid, "call", {"21"}), "42");
}

TEST_F(DispatcherTest, HostMethodErrorsArriveWrappedAndAmbiguousNamesFail) {
  auto listener = std::make_shared<RecordingListener>();
  auto id = Enter(TypeOf<std::shared_ptr<IListener>>(), Value(std::shared_ptr<IListener>(listener)));
  // An error thrown inside the method is nested under the invocation message; a failed lookup is
  // nested under the message that names the method. A caller can tell the two apart by the outer
  // text.
  EXPECT_EQ(MessageOf([&] { Call(id, "onFail", {}); }),
            "Exception has been thrown by the target of an invocation. ---> listener failed");
  EXPECT_EQ(
      MessageOf([&] { Call(id, "twice", {}); }),
      "Type: Tests.IListener, Method:twice expected ---> Ambiguous match found for 'Tests.IListener.twice'.");
}

TEST_F(DispatcherTest, TheContextAttachesItsComponentsAndTakesTheSettingsOnce) {
  ASSERT_NE(context->Converter(), nullptr);
  ASSERT_NE(context->LocalPlatform(), nullptr);
  ASSERT_NE(context->ReferenceManager(), nullptr);
  ASSERT_NE(context->Storage(), nullptr);
  auto* local = static_cast<Impl::DefaultLocalPlatform*>(context->LocalPlatform());
  // The local platform must use the context's own converter and table; with others, ids entered
  // through the context would not be found when called.
  EXPECT_EQ(local->Converter, context->Converter());
  EXPECT_EQ(local->ReferenceManager, context->ReferenceManager());
  Register();
  // Offers a decoder for the same type at each call. The first BaseSettings that uses it succeeds,
  // and the second throws because the type already has a decoder.
  Impl::FromRemote sameTypeTwice = [](Impl::ICrossContext&) {
    return Impl::DecoderTable{
        {&TypeOf<int64_t>(), [](const TypeDesc&, const std::string&) { return Value(); }}};
  };
  facade->BaseSettings({}, sameTypeTwice, nullptr);
  EXPECT_THROW(facade->BaseSettings({}, sameTypeTwice, nullptr), std::invalid_argument);
}

// The entry passed to the factory is in the table from the start, so -1 can be called without
// entering anything and without registering proxies.
TEST_F(DispatcherTest, APresetObjectIsReachableAtMinusOne) {
  auto listener = std::make_shared<RecordingListener>();
  auto withPreset = Export::CrossFacadeFactory().Create(
      Trelvo::Platform::Loopback::CreateTransport(channel),
      Api::RefEntry{&TypeOf<std::shared_ptr<IListener>>(), Value(std::shared_ptr<IListener>(listener))});
  auto ctx = std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(withPreset)->Context();
  ctx->LocalPlatform()->Invoke(-1, "onPing", {"1", "\"root\""});
  EXPECT_EQ(listener->pings, std::vector<std::string>{"1:root"});
}

TEST(ProxyTypeStorageTest, GenericInterfacesFindTheirDefinitionAndCloseTheProxyClass) {
  Export::ProxyTypeStorage storage;
  for (const auto& m : TestProxyMaps())
    storage.Put(m.ApiType, m.ImplType, m.MethodsDic);
  const TypeDesc& awaitableOfString = TypeOf<std::shared_ptr<Orlix::Base::Api::IAwaitable<std::string>>>();
  const auto* data = storage.GetProxyTypeData(awaitableOfString);
  ASSERT_NE(data, nullptr);
  // The registration is stored under the open generic interface, so one entry serves all its type
  // arguments; GetType then closes the proxy class with the argument asked for, std::string.
  EXPECT_EQ(data->InterfaceType, awaitableOfString.genericDefinition);
  EXPECT_EQ(Export::ProxyTypeStorageExtension::GetType(storage, awaitableOfString),
            &ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAwaitable_1<std::string>>());
  // An interface that was never put gives null, not an exception.
  EXPECT_EQ(Export::ProxyTypeStorageExtension::GetType(storage, TypeOf<std::shared_ptr<IListener>>()),
            nullptr);
  // A later registration for the same interface replaces the earlier one.
  storage.Put(&TypeOf<std::shared_ptr<ITestService>>(), &ProxyClassOf<TestServiceProxy>(),
              Export::AliasTable{{"a", "B"}});
  ASSERT_TRUE(storage.GetProxyTypeData(TypeOf<std::shared_ptr<ITestService>>())->MethodAliasDict);
  EXPECT_EQ(storage.GetProxyTypeData(TypeOf<std::shared_ptr<ITestService>>())->MethodAliasDict->at("a"), "B");
  // The storage can create a proxy that belongs to no context. Creating it succeeds, and the
  // failure comes at the first call.
  auto unbound = storage.Get<ITestService>();
  ASSERT_NE(unbound, nullptr);
  EXPECT_THROW(unbound->Echo("x"), InvalidOperationException);
}

// Gives each test a fresh runner and makes the test thread the main thread before Update is
// called.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::MainThread::Adopt(); }
  // A runner of its own, apart from the process's one, so these functions stay here.
  std::shared_ptr<RunOnMainThread> own = std::make_shared<RunOnMainThread>();
  // Bound to the object above, so it has to stay declared after own: members are initialised in
  // declaration order.
  RunOnMainThread& runner = *own;
};

// The first function returns true at once and is dropped after one of the three drains. The second
// returns false each time and runs in all three.
TEST_F(RunnerTest, FunctionsRunUntilTheyReturnTrue) {
  int once = 0, always = 0;
  runner.Add(RunOnMainThread::MakeFunc([&] { return ++once > 0; }));
  runner.Add(RunOnMainThread::MakeFunc([&] { return ++always < 0; }));
  for (int i = 0; i < 3; ++i)
    runner.Update();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 3);
}

TEST_F(RunnerTest, AddsAndRemovesDuringADrainTakeEffectAfterIt) {
  std::vector<std::string> order;
  RunOnMainThread::UpdateFunc late = RunOnMainThread::MakeFunc([&] {
    order.push_back("late");
    return false;
  });
  // Declared before first, whose lambda refers to it, and assigned afterwards. That works because
  // the lambda reads it only when the drain runs it.
  RunOnMainThread::UpdateFunc second;
  RunOnMainThread::UpdateFunc first = RunOnMainThread::MakeFunc([&] {
    order.push_back("first");
    runner.Add(late);
    runner.Remove(second);
    return true;
  });
  second = RunOnMainThread::MakeFunc([&] {
    order.push_back("second");
    return false;
  });
  runner.Add(first);
  runner.Add(second);
  runner.Update();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));  // removed, but already due this drain
  // In the second drain first is gone because it returned true, second because it was removed, and
  // late runs for the first time.
  runner.Update();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late"}));
}

// A drain started from inside a drain would run every function twice in one frame: it does nothing.
TEST_F(RunnerTest, ADrainFromInsideADrainRunsNothing) {
  int calls = 0;
  runner.Add(RunOnMainThread::MakeFunc([&] {
    ++calls;
    // Without the guard this call would run the same function again, which would call Update
    // again, without end.
    runner.Update();
    return false;
  }));
  runner.Update();
  EXPECT_EQ(calls, 1);
}

TEST_F(RunnerTest, AThrowingFunctionEndsTheDrainAndTheRestRunNextFrame) {
  int after = 0, throws = 0, finished = 0;
  runner.Add(RunOnMainThread::MakeFunc([&] { return ++finished > 0; }));
  runner.Add(RunOnMainThread::MakeFunc([&]() -> bool {
    // The counter goes up as it is tested, so just the first call throws and the next drain gets
    // past this function.
    if (throws++ == 0) throw std::runtime_error("poll failed");
    return false;
  }));
  runner.Add(RunOnMainThread::MakeFunc([&] {
    ++after;
    return false;
  }));
  // The order of adding matters: finished runs before the throw and after would run behind it. The
  // exception reaches the caller of Update, yet the completed function must still be dropped.
  EXPECT_THROW(runner.Update(), std::runtime_error);
  EXPECT_EQ(after, 0);
  runner.Update();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(finished, 1);  // a function that returned true never runs again
  // The function that threw stays queued and runs again, so it and the last one remain.
  EXPECT_EQ(runner.Count(), 2u);
}

}  // namespace

namespace {

// A plain record used to try field access by name; its fields become visible to the bridge through
// the specialization below.
struct Sample {
  std::string name;
  int32_t level = 0;
};

}  // namespace

namespace Trelvo::Cross {
// The specialization belongs to the template's namespace, so the unnamed namespace is closed
// around it. It must come before the first use of the descriptor for Sample, since a template may
// not be specialized after it has been instantiated for that type.
template <>
struct RecordFields<Sample> {
  static constexpr auto fields =
      std::make_tuple(Field(&Sample::name, "name"), Field(&Sample::level, "level"));
};
}  // namespace Trelvo::Cross

namespace {

TEST(TypeMetadataHelperTest, ReadsAndSetsDeclaredFieldsAndFindsMethods) {
  engine::MainThread::Adopt();
  auto& helper = Impl::TypeMetadataHelper::Instance();
  const TypeDesc& type = TypeOf<Sample>();
  Value record(Sample{"a", 3});
  const TypeDesc* fieldType = nullptr;
  // The declared type of the field comes back through the last argument, so a caller can convert
  // the value without knowing the record.
  EXPECT_EQ(std::any_cast<int32_t>(helper.GetFieldValue(type, record, "level", fieldType)), 3);
  EXPECT_EQ(fieldType, &TypeOf<int32_t>());
  // The setter does not take a value but a function that is given the field's declared type and
  // returns one to match, so decoding can depend on the field. The record inside the Value is
  // changed in place.
  helper.SetFieldValue(type, record, "name", [](const TypeDesc& t) {
    EXPECT_EQ(&t, &TypeOf<std::string>());
    return Value(std::string("b"));
  });
  EXPECT_EQ(std::any_cast<Sample&>(record).name, "b");
  Api::RefEntry entry;
  // The Try form reports an unknown field as false, while GetFieldValue throws with the type and
  // field name.
  EXPECT_FALSE(helper.TryGetFieldValue(type, record, "missing", entry));
  EXPECT_EQ(MessageOf([&] { helper.GetFieldValue(type, record, "missing", fieldType); }),
            "type: " + type.name + ",fieldName: missing");
  const MethodEntry* method = nullptr;
  // An overloaded name counts as found at this level; the ambiguity is an error when the
  // dispatcher looks it up.
  EXPECT_TRUE(helper.TryGetMethod(TypeOf<std::shared_ptr<IListener>>(), "twice", method));
  EXPECT_FALSE(helper.TryGetMethod(TypeOf<std::shared_ptr<IListener>>(), "thrice", method));
  // Comparing addresses shows that metadata is built once per type and shared, so repeated lookups
  // return the same object.
  EXPECT_EQ(&helper.GetMetadata(type), &helper.GetMetadata(type));
}

}  // namespace
