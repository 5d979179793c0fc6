// The two platform sides behind the shared test bridges.
#include "bridge/BridgeFixtures.h"

#include <jni.h>
#include <jvmti.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "bridge/AndroidRemotePlatform.h"
#include "bridge/jni/JavaVm.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"

namespace bridge_test {

using namespace Trelvo::Cross;
using Trelvo::Platform::Loopback::LoopbackChannel;
using Trelvo::Platform::Loopback::TableObject;

LogRecorder::LogRecorder() {
  previous = engine::Debug::SetLogCallback(
      [this](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(t, m); });
}
LogRecorder::~LogRecorder() {
  engine::Debug::SetLogCallback(previous);
}
bool LogRecorder::Has(engine::LogType type, const std::string& part) const {
  for (const auto& [t, m] : lines)
    if (t == type && m.find(part) != std::string::npos) return true;
  return false;
}

std::vector<Export::ProxyMap> TestProxyMaps() {
  auto maps = Orlix::Base::ExportHelper::AsyncProxyMaps();
  maps.emplace_back(&TypeOf<std::shared_ptr<ITestService>>(), &ProxyClassOf<TestServiceProxy>(),
                    std::nullopt);
  return maps;
}

void TestSide::Build(std::shared_ptr<Api::IRemotePlatform> transport) {
  facade = Export::CrossFacadeFactory().Create(std::move(transport));
  context = std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(facade)->Context();
  facade->BaseSettings(TestProxyMaps(), nullptr, nullptr);
}

Impl::DefaultReferenceManager& TestSide::HostTable() const {
  return *static_cast<Impl::DefaultReferenceManager*>(context->ReferenceManager());
}

std::shared_ptr<TestServiceProxy> TestSide::Service() {
  auto root = facade->GetRemotePresetObject<ITestService>();
  auto* rootProxy = dynamic_cast<TestServiceProxy*>(root.get());
  // "findService" answers with a reference record; read it as the service's interface.
  auto raw = Impl::NativeInvocationHandler::Invoke<std::shared_ptr<ITestService>, std::string, std::string>(
      &Context(), rootProxy->_ref, "findService", "TestService", "");
  return std::dynamic_pointer_cast<TestServiceProxy>(raw);
}

void TestSide::Frame() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  engine::Engine::RunFrame();
}

namespace {

std::string Quote(const std::optional<std::string>& s) {
  return s ? nlohmann::json(*s).dump() : "null";
}

class LoopbackTestSide : public TestSide {
 public:
  LoopbackTestSide() {
    auto service = std::make_shared<TableObject>();
    using A = const ArgStrings&;
    service->On("echo", [](LoopbackChannel&, A a) { return a.at(0); })
        .On("count", [](LoopbackChannel&, A a) -> ValueString { return std::to_string(a.size()); })
        .On("join",
            [](LoopbackChannel&, A a) -> ValueString {
              std::string out;
              for (size_t i = 0; i < a.size(); ++i)
                out += (i ? "|" : "") + a[i].value_or("~");
              return Quote(out);
            })
        .On("utf16Length",
            [](LoopbackChannel&, A a) -> ValueString {
              auto s = nlohmann::json::parse(*a.at(0)).get<std::string>();
              size_t units = 0;
              for (unsigned char c : s)
                units += (c & 0xC0) != 0x80 ? ((c & 0xF8) == 0xF0 ? 2 : 1) : 0;
              return std::to_string(units);
            })
        .On("nothing", [](LoopbackChannel&, A) -> ValueString { return std::nullopt; })
        .On("fail",
            [](LoopbackChannel&, A a) -> ValueString {
              throw std::runtime_error("platform failed: " +
                                       nlohmann::json::parse(*a.at(0)).get<std::string>());
            })
        .On("awaitable", [](LoopbackChannel& side, A a) -> ValueString {
          std::string value = *a.at(0);
          int times = std::stoi(*a.at(1));
          auto awaitable = std::make_shared<TableObject>();
          awaitable->On("await", [value, times](LoopbackChannel& s, A args) -> ValueString {
            int64_t awaiter = nlohmann::json::parse(*args.at(0)).at("__ref").get<int64_t>();
            auto handle = std::make_shared<TableObject>();
            auto canceled = std::make_shared<std::atomic<bool>>(false);
            handle
                ->On("cancel",
                     [canceled](LoopbackChannel&, A) -> ValueString {
                       canceled->store(true);
                       return std::nullopt;
                     })
                .On("isCanceled", [canceled](LoopbackChannel&, A) -> ValueString {
                  return canceled->load() ? "true" : "false";
                });
            s.CallHost(awaiter, "onSubscribe", {s.Ref(handle)});
            for (int i = 0; i < times; ++i)
              s.CallHost(awaiter, "onSuccess", {value});
            s.ReleaseHost(awaiter);
            return std::nullopt;
          });
          return side.Ref(awaitable);
        });
    channel->AddService("TestService", service);
    Build(Trelvo::Platform::Loopback::CreateTransport(channel));
  }
  std::string Name() const override { return "loopback"; }
  void Post(int32_t type, int64_t ref, const std::string& funcName, const ArgStrings& params) override {
    channel->Post({type, ref, funcName, params});
  }
  int ConsumeCalls() override { return channel->ConsumeCalls(); }
  std::vector<int64_t> Unrefs() override {
    auto all = channel->Unrefs();
    return std::vector<int64_t>(all.begin() + static_cast<long>(unrefBase), all.end());
  }
  void ClearUnrefs() override { unrefBase = channel->Unrefs().size(); }
  size_t ObjectCount() override { return channel->ObjectCount(); }
  void RecordUnrefs(bool) override {}

  std::shared_ptr<LoopbackChannel> channel = std::make_shared<LoopbackChannel>();
  size_t unrefBase = 0;
};

// The JVM's own count of JNI global references: the roots of that kind in a heap walk that stops at
// the roots. It sees every global reference, also those no wrapper of ours counts.
int64_t CountJniGlobalRefs() {
  JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  static jvmtiEnv* jvmti = [vm] {
    jvmtiEnv* e = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JVMTI_VERSION_1_2) != JNI_OK)
      throw std::runtime_error("the JVM offers no tool interface");
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    if (e->AddCapabilities(&caps) != JVMTI_ERROR_NONE)
      throw std::runtime_error("the JVM refuses the heap-walk capability");
    return e;
  }();
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong,
                                         jlong, jlong, jlong*, jlong*, jint, void* user) -> jint {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++*static_cast<int64_t*>(user);
    return 0;  // roots only
  };
  int64_t count = 0;
  if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE)
    throw std::runtime_error("the JVM's heap walk failed");
  return count;
}

// Talks to the platform side's TestControl with plain JNI.
class JvmTestSide : public TestSide {
 public:
  JvmTestSide() {
    JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
    control = static_cast<jclass>(env->NewGlobalRef(env->FindClass("com/kv/orlix/cross/zorbin/TestControl")));
    post = env->GetStaticMethodID(control, "post", "(IJLjava/lang/String;[Ljava/lang/String;)V");
    consumeCalls = env->GetStaticMethodID(control, "consumeCalls", "()I");
    unrefs = env->GetStaticMethodID(control, "unrefs", "()[J");
    clearUnrefs = env->GetStaticMethodID(control, "clearUnrefs", "()V");
    objectCount = env->GetStaticMethodID(control, "objectCount", "()I");
    recordUnrefs = env->GetStaticMethodID(control, "recordUnrefs", "(Z)V");
    Build(std::make_shared<Trelvo::Platform::AndroidRemotePlatform>());
  }
  std::string Name() const override { return "jvm"; }
  void Post(int32_t type, int64_t ref, const std::string& funcName, const ArgStrings& params) override {
    JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
    Trelvo::Platform::Jni::LocalFrame frame(env, 8);
    env->CallStaticVoidMethod(control, post, type, static_cast<jlong>(ref),
                              Trelvo::Platform::Jni::NewJavaString(env, funcName),
                              Trelvo::Platform::Jni::NewStringArray(env, params));
    Trelvo::Platform::Jni::ThrowIfPending(env);
  }
  int ConsumeCalls() override {
    return Trelvo::Platform::Jni::JavaVm::Env()->CallStaticIntMethod(control, consumeCalls);
  }
  std::vector<int64_t> Unrefs() override {
    JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
    auto array = static_cast<jlongArray>(env->CallStaticObjectMethod(control, unrefs));
    std::vector<int64_t> out(env->GetArrayLength(array));
    env->GetLongArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jlong*>(out.data()));
    env->DeleteLocalRef(array);
    return out;
  }
  void ClearUnrefs() override {
    Trelvo::Platform::Jni::JavaVm::Env()->CallStaticVoidMethod(control, clearUnrefs);
  }
  size_t ObjectCount() override {
    return static_cast<size_t>(
        Trelvo::Platform::Jni::JavaVm::Env()->CallStaticIntMethod(control, objectCount));
  }
  void RecordUnrefs(bool on) override {
    Trelvo::Platform::Jni::JavaVm::Env()->CallStaticVoidMethod(control, recordUnrefs,
                                                               static_cast<jboolean>(on));
  }
  int64_t JvmGlobalRefs() override { return CountJniGlobalRefs(); }

 private:
  jclass control;
  jmethodID post, consumeCalls, unrefs, clearUnrefs, objectCount, recordUnrefs;
};

}  // namespace

TestSide& LoopbackSide() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  static auto* side = new LoopbackTestSide();
  return *side;
}

TestSide& JvmSide() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  static auto* side = new JvmTestSide();
  return *side;
}

TestSide& SideNamed(const std::string& name) {
  return name == "jvm" ? JvmSide() : LoopbackSide();
}

}  // namespace bridge_test
