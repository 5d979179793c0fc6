// A proxy call with three arguments over the loop-back side and over JNI, each beside the raw call
// doing the same work without the bridge: the loop-back channel called with ready value strings, and
// plain JNI static calls passing the same strings. The JNI figure to hold the bridge to is the raw call
// of the adapter's own "invoke" with the same object id (the same Java-side work: the reference
// look-up and the dispatch by name); the echo static shows what plain JNI costs with no work at all.
// The loop-back side keeps no record of the calls here. Prints the figures (medians and their ratios,
// see bench/BenchFigures.h) at the end.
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

// The JVM compiles hot Java code as it goes; both JNI figures are taken after the same warm-up.
constexpr int JNI_WARM_UP_CALLS = 20000;

void BM_JniProxyCall3(benchmark::State& state) {
  TestSide& side = JvmSide();
  auto service = side.Service();
  for (int i = 0; i < JNI_WARM_UP_CALLS; ++i)
    benchmark::DoNotOptimize(ProxyCall(side, *service));
  for (auto _ : state)
    benchmark::DoNotOptimize(ProxyCall(side, *service));
}
BENCHMARK(BM_JniProxyCall3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_JniRawStaticCall3(benchmark::State& state) {
  JvmSide();
  JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
  jclass local = env->FindClass("com/kv/orlix/cross/zorbin/TestControl");
  auto control = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  jmethodID rawEcho = env->GetStaticMethodID(control, "rawEcho",
                                             "(JLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
  jclass stringClass = env->FindClass("java/lang/String");
  const std::u16string name = u"count";
  const std::u16string args[] = {u"\"product-1\"", u"42", u"True"};
  for (auto _ : state) {
    env->PushLocalFrame(8);
    jstring jname =
        env->NewString(reinterpret_cast<const jchar*>(name.data()), static_cast<jsize>(name.size()));
    jobjectArray array = env->NewObjectArray(3, stringClass, nullptr);
    for (int i = 0; i < 3; ++i) {
      jstring s =
          env->NewString(reinterpret_cast<const jchar*>(args[i].data()), static_cast<jsize>(args[i].size()));
      env->SetObjectArrayElement(array, i, s);
      env->DeleteLocalRef(s);
    }
    auto result =
        static_cast<jobjectArray>(env->CallStaticObjectMethod(control, rawEcho, jlong{0}, jname, array));
    auto first = static_cast<jstring>(env->GetObjectArrayElement(result, 0));
    const jchar* chars = env->GetStringChars(first, nullptr);
    std::u16string copy(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(first));
    env->ReleaseStringChars(first, chars);
    benchmark::DoNotOptimize(copy);
    env->PopLocalFrame(nullptr);
  }
  env->DeleteGlobalRef(control);
}
BENCHMARK(BM_JniRawStaticCall3)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_JniRawAdapterInvoke3(benchmark::State& state) {
  TestSide& side = JvmSide();
  auto service = side.Service();
  JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
  jclass local = env->FindClass("com/kv/orlix/cross/zorbin/ZorbinCrossAdapter");
  auto adapter = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  jmethodID invoke = env->GetStaticMethodID(adapter, "invoke",
                                            "(JLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
  jclass stringClass = env->FindClass("java/lang/String");
  const std::u16string name = u"count";
  const std::u16string args[] = {u"\"product-1\"", u"42", u"True"};
  bool failed = false;
  auto call = [&] {
    env->PushLocalFrame(8);
    jstring jname =
        env->NewString(reinterpret_cast<const jchar*>(name.data()), static_cast<jsize>(name.size()));
    jobjectArray array = env->NewObjectArray(3, stringClass, nullptr);
    for (int i = 0; i < 3; ++i) {
      jstring s =
          env->NewString(reinterpret_cast<const jchar*>(args[i].data()), static_cast<jsize>(args[i].size()));
      env->SetObjectArrayElement(array, i, s);
      env->DeleteLocalRef(s);
    }
    auto result = static_cast<jobjectArray>(
        env->CallStaticObjectMethod(adapter, invoke, static_cast<jlong>(service->_ref), jname, array));
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      failed = true;
      env->PopLocalFrame(nullptr);
      return;
    }
    auto first = static_cast<jstring>(env->GetObjectArrayElement(result, 0));
    const jchar* chars = env->GetStringChars(first, nullptr);
    std::u16string copy(reinterpret_cast<const char16_t*>(chars), env->GetStringLength(first));
    env->ReleaseStringChars(first, chars);
    benchmark::DoNotOptimize(copy);
    env->PopLocalFrame(nullptr);
  };
  for (int i = 0; i < JNI_WARM_UP_CALLS && !failed; ++i)
    call();
  for (auto _ : state) {
    call();
    if (failed) {
      state.SkipWithError("the adapter's invoke failed");
      break;
    }
  }
  env->DeleteGlobalRef(adapter);
}
BENCHMARK(BM_JniRawAdapterInvoke3)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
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
