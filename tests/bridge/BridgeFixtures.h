// Shared ground of the bridge suites: a test service interface with its proxy, a host callback
// interface, a log recorder, and one bridge per platform side (the loop-back side and the platform
// side in a real JVM) serving the same "TestService".
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/CrossFacadeFactory.h"
#include "bridge/DefaultReferenceManager.h"
#include "bridge/Proxy.h"
#include "bridge/ProxyTypeStorage.h"
#include "engine/core/Log.h"
#include "services/AsyncProxies.h"

namespace bridge_test {

using Trelvo::Cross::ValueString;
using Trelvo::Cross::Api::ArgStrings;

// The platform's "TestService".
class ITestService {
 public:
  virtual ~ITestService() = default;
  virtual std::string Echo(std::string s) = 0;
  virtual int32_t Count(int32_t a, bool b, std::string c, double d) = 0;
  virtual int32_t CountNone() = 0;
  virtual std::string Join(std::string a, int64_t b, std::string c) = 0;
  virtual int32_t Utf16Length(std::string s) = 0;
  virtual void Fail(std::string why) = 0;
  virtual std::shared_ptr<Orlix::Base::Api::IAwaitable<std::string>> Awaitable(std::string value,
                                                                               int32_t times) = 0;
};

class TestServiceProxy : public Trelvo::Cross::Impl::BaseNativeProxy, public ITestService {
 public:
  using Interface = ITestService;
  std::string Echo(std::string s) override { return Forward(&ITestService::Echo, "echo", s); }
  int32_t Count(int32_t a, bool b, std::string c, double d) override {
    return Forward(&ITestService::Count, "count", a, b, c, d);
  }
  int32_t CountNone() override { return Forward(&ITestService::CountNone, "count"); }
  std::string Join(std::string a, int64_t b, std::string c) override {
    return Forward(&ITestService::Join, "join", a, b, c);
  }
  int32_t Utf16Length(std::string s) override {
    return Forward(&ITestService::Utf16Length, "utf16Length", s);
  }
  void Fail(std::string why) override { Forward(&ITestService::Fail, "fail", why); }
  std::shared_ptr<Orlix::Base::Api::IAwaitable<std::string>> Awaitable(std::string value,
                                                                       int32_t times) override {
    return Forward(&ITestService::Awaitable, "awaitable", value, times);
  }
  // Any declared type through "echo": the platform returns the value string unchanged.
  template <class T>
  T EchoAs(const T& v) {
    return Trelvo::Cross::Impl::NativeInvocationHandler::Invoke<T, T>(_crossContext.get(), _ref, "echo", v);
  }
  // The exact text the platform side received for one argument of declared type T (a "join" of one).
  template <class T>
  std::string Received(const T& v) {
    return Trelvo::Cross::Impl::NativeInvocationHandler::Invoke<std::string, T>(_crossContext.get(), _ref,
                                                                                "join", v);
  }
  template <class R>
  R Call(const char* name) {
    return Trelvo::Cross::Impl::NativeInvocationHandler::Invoke<R>(_crossContext.get(), _ref, name);
  }
};

// A host object the platform side calls.
class IListener {
 public:
  virtual ~IListener() = default;
  virtual void onPing(int32_t n, std::string text) = 0;
  virtual void onFail() = 0;
  virtual std::shared_ptr<IListener> self() = 0;
  virtual void twice() = 0;
  virtual void twiceToo() = 0;
};

class RecordingListener : public IListener {
 public:
  void onPing(int32_t n, std::string text) override { pings.push_back(std::to_string(n) + ":" + text); }
  void onFail() override { throw std::runtime_error("listener failed"); }
  std::shared_ptr<IListener> self() override { return selfRef.lock(); }
  void twice() override {}
  void twiceToo() override {}
  std::vector<std::string> pings;
  std::weak_ptr<IListener> selfRef;
};

// Every log line with its level.
struct LogRecorder {
  LogRecorder();
  ~LogRecorder();
  bool Has(engine::LogType type, const std::string& part) const;
  std::vector<std::pair<engine::LogType, std::string>> lines;
  engine::Debug::Callback previous;
};

// One platform side behind one bridge, shared by the tests of a process.
class TestSide {
 public:
  virtual ~TestSide() = default;
  virtual std::string Name() const = 0;
  virtual void Post(int32_t type, int64_t ref, const std::string& funcName, const ArgStrings& params) = 0;
  virtual int ConsumeCalls() = 0;
  virtual std::vector<int64_t> Unrefs() = 0;
  virtual void ClearUnrefs() = 0;
  virtual size_t ObjectCount() = 0;
  virtual void RecordUnrefs(bool on) = 0;
  // Whether the side keeps every call it receives (for tests that look at them); benchmarks turn it
  // off, or the record grows without bound.
  virtual void RecordCalls(bool) {}
  // JNI global references the JVM holds, counted by the JVM itself (0 for a side without a JVM).
  virtual int64_t JvmGlobalRefs() { return 0; }

  Trelvo::Cross::Impl::ICrossContext& Context() const { return *context; }
  Trelvo::Cross::Impl::DefaultReferenceManager& HostTable() const;
  // A new proxy of the platform's "TestService" (a "findService" on the root object).
  std::shared_ptr<TestServiceProxy> Service();
  // One frame's drain phase.
  static void Frame();

 protected:
  void Build(std::shared_ptr<Trelvo::Cross::Api::IRemotePlatform> transport);

  std::shared_ptr<Trelvo::Cross::Export::ICrossFacade> facade;
  std::shared_ptr<Trelvo::Cross::Impl::ICrossContext> context;
};

TestSide& LoopbackSide();
// The side in a real JVM, and either side by its name ("loopback", "jvm"): in bridge_jvm_test_support,
// so that suites over the loop-back side alone link no JVM.
TestSide& JvmSide();
TestSide& SideNamed(const std::string& name);

// The proxy registrations the test bridges use.
std::vector<Trelvo::Cross::Export::ProxyMap> TestProxyMaps();

}  // namespace bridge_test

namespace Trelvo::Cross {
template <>
struct InterfaceTraits<bridge_test::ITestService> {
  static std::string Name() { return "Tests.ITestService"; }
};
template <>
struct InterfaceTraits<bridge_test::IListener> {
  using I = bridge_test::IListener;
  static std::string Name() { return "Tests.IListener"; }
  static void Methods(MethodList<I>& m) {
    m.Add("onPing", &I::onPing)
        .Add("onFail", &I::onFail)
        .Add("self", &I::self)
        .Add("twice", &I::twice)
        .Add("twice", &I::twiceToo);
  }
};
}  // namespace Trelvo::Cross
