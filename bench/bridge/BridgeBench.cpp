// A proxy call with three arguments over the loop-back side and over JNI, each beside the raw call
// doing the same work without the bridge: the loop-back channel called with ready value strings, and
// plain JNI static calls passing the same strings. The JNI figure to hold the bridge to is the raw call
// of the adapter's own "invoke" with the same object id (the same Java-side work: the reference
// look-up and the dispatch by name); the echo static shows what plain JNI costs with no work at all.
// The loop-back side keeps no record of the calls here. Prints the figures (medians and their ratios,
// see bench/BenchFigures.h) at the end.
//
// A JVM's speed on a shared machine shifts between spells (the same call can take twice as long for
// seconds at a time), so the repetitions are many and short and run interleaved in random order
// unless the command line says otherwise: each figure and its baseline then meet the same spells.
#include <jni.h>

#include <benchmark/benchmark.h>

#include "bench/BenchFigures.h"
#include "bridge/AndroidRemotePlatform.h"
#include "bridge/BridgeFixtures.h"
#include "bridge/jni/JavaVm.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"

using namespace bridge_test;
using Trelvo::Cross::Impl::NativeInvocationHandler;

namespace {

int32_t ProxyCall(TestSide& side, TestServiceProxy& service) {
  return NativeInvocationHandler::Invoke<int32_t, std::string, int32_t, bool>(
      &side.Context(), service._ref, "count", std::string("product-1"), 42, true);
}

void BM_LoopbackProxyCall3(benchmark::State& state) {
  TestSide& side = LoopbackSide();
  side.RecordCalls(false);
  auto service = side.Service();
  for (auto _ : state)
    benchmark::DoNotOptimize(ProxyCall(side, *service));
}
BENCHMARK(BM_LoopbackProxyCall3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoopbackRawChannel3(benchmark::State& state) {
  auto channel = std::make_shared<Trelvo::Platform::Loopback::LoopbackChannel>();
  channel->recordInvocations = false;
  auto service = std::make_shared<Trelvo::Platform::Loopback::TableObject>();
  service->On("count", [](auto&, const ArgStrings& a) -> ValueString { return std::to_string(a.size()); });
  std::string record = channel->Ref(service);
  int64_t id = nlohmann::json::parse(record).at("__ref").get<int64_t>();
  for (auto _ : state) {
    ArgStrings args{std::string("\"product-1\""), std::string("42"), std::string("True")};
    auto result = channel->Invoke(id, "count", args);
    benchmark::DoNotOptimize(std::stoi(*result[0]));
  }
}
BENCHMARK(BM_LoopbackRawChannel3)->Repetitions(5)->ReportAggregatesOnly(true);

// A raw JNI call of a static `(long, String, String[]) -> String[]` method with the strings of the
// proxy call, reading back the first answer as the proxy does; false when Java threw.
class RawStaticCall {
 public:
  RawStaticCall(const char* className, const char* method) : env_(Trelvo::Platform::Jni::JavaVm::Env()) {
    jclass local = env_->FindClass(className);
    class_ = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
    method_ = env_->GetStaticMethodID(class_, method,
                                      "(JLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
    stringClass_ = env_->FindClass("java/lang/String");
  }
  ~RawStaticCall() { env_->DeleteGlobalRef(class_); }
  RawStaticCall(const RawStaticCall&) = delete;
  RawStaticCall& operator=(const RawStaticCall&) = delete;

  bool Call(jlong object) {
    static const std::u16string name = u"count";
    static const std::u16string args[] = {u"\"product-1\"", u"42", u"True"};
    env_->PushLocalFrame(8);
    jstring jname =
        env_->NewString(reinterpret_cast<const jchar*>(name.data()), static_cast<jsize>(name.size()));
    jobjectArray array = env_->NewObjectArray(3, stringClass_, nullptr);
    for (int i = 0; i < 3; ++i) {
      jstring s =
          env_->NewString(reinterpret_cast<const jchar*>(args[i].data()), static_cast<jsize>(args[i].size()));
      env_->SetObjectArrayElement(array, i, s);
      env_->DeleteLocalRef(s);
    }
    auto result =
        static_cast<jobjectArray>(env_->CallStaticObjectMethod(class_, method_, object, jname, array));
    if (env_->ExceptionCheck()) {
      env_->ExceptionDescribe();
      env_->PopLocalFrame(nullptr);
      return false;
    }
    auto first = static_cast<jstring>(env_->GetObjectArrayElement(result, 0));
    const jchar* chars = env_->GetStringChars(first, nullptr);
    std::u16string copy(reinterpret_cast<const char16_t*>(chars), env_->GetStringLength(first));
    env_->ReleaseStringChars(first, chars);
    benchmark::DoNotOptimize(copy);
    env_->PopLocalFrame(nullptr);
    return true;
  }

 private:
  JNIEnv* env_;
  jclass class_ = nullptr;
  jmethodID method_ = nullptr;
  jclass stringClass_ = nullptr;
};

// The JVM compiles hot Java code as it goes, and the proxy call and the adapter's invoke run the same
// Java code: both paths are warmed together, once, before any JNI figure is taken, so neither is
// measured while the other's calls are still making that code hot.
constexpr int JNI_WARM_UP_CALLS = 100000;
constexpr int JNI_REPETITIONS = 15;

TestSide& WarmJvmSide() {
  static TestSide& side = []() -> TestSide& {
    TestSide& jvm = JvmSide();
    auto service = jvm.Service();
    RawStaticCall invoke("com/kv/orlix/cross/zorbin/ZorbinCrossAdapter", "invoke");
    RawStaticCall echo("com/kv/orlix/cross/zorbin/TestControl", "rawEcho");
    const auto object = static_cast<jlong>(service->_ref);
    for (int i = 0; i < JNI_WARM_UP_CALLS; ++i) {
      benchmark::DoNotOptimize(ProxyCall(jvm, *service));
      if (!invoke.Call(object) || !echo.Call(0)) break;
    }
    return jvm;
  }();
  return side;
}

void BM_JniProxyCall3(benchmark::State& state) {
  TestSide& side = WarmJvmSide();
  auto service = side.Service();
  for (auto _ : state)
    benchmark::DoNotOptimize(ProxyCall(side, *service));
}
BENCHMARK(BM_JniProxyCall3)->Repetitions(JNI_REPETITIONS)->MinTime(0.1)->ReportAggregatesOnly(true);

void BM_JniRawStaticCall3(benchmark::State& state) {
  WarmJvmSide();
  RawStaticCall call("com/kv/orlix/cross/zorbin/TestControl", "rawEcho");
  for (auto _ : state) {
    if (!call.Call(0)) {
      state.SkipWithError("the raw echo failed");
      break;
    }
  }
}
BENCHMARK(BM_JniRawStaticCall3)->Repetitions(JNI_REPETITIONS)->MinTime(0.1)->ReportAggregatesOnly(true);

// The same Java-side work as a proxy call: the adapter's own invoke, by object id and method name.
void BM_JniRawAdapterInvoke3(benchmark::State& state) {
  auto service = WarmJvmSide().Service();
  RawStaticCall call("com/kv/orlix/cross/zorbin/ZorbinCrossAdapter", "invoke");
  const auto object = static_cast<jlong>(service->_ref);
  for (auto _ : state) {
    if (!call.Call(object)) {
      state.SkipWithError("the adapter's invoke failed");
      break;
    }
  }
}
BENCHMARK(BM_JniRawAdapterInvoke3)->Repetitions(JNI_REPETITIONS)->MinTime(0.1)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Figure("bridge proxy call, 3 arguments, loop-back", "BM_LoopbackProxyCall3",
                  "BM_LoopbackRawChannel3", "");
  reporter.Figure("bridge proxy call, 3 arguments, JNI", "BM_JniProxyCall3", "BM_JniRawAdapterInvoke3",
                  "<= 1.3x");
  reporter.Figure("bridge proxy call, 3 arguments, JNI, against a static doing no work", "BM_JniProxyCall3",
                  "BM_JniRawStaticCall3", "");
  benchmark::Shutdown();
  return 0;
}
