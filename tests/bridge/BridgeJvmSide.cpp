// The platform side in a real JVM behind the shared test bridges, and the choice of a side by name.
#include <jni.h>
#include <jvmti.h>

#include <stdexcept>

#include "bridge/AndroidRemotePlatform.h"
#include "bridge/BridgeFixtures.h"
#include "bridge/jni/JavaVm.h"
#include "engine/core/MainThread.h"

namespace bridge_test {

using namespace Trelvo::Cross;

namespace {

// The JVM's own count of JNI global references: the roots of that kind in a heap walk that stops at
// the roots. It sees every global reference, also those no wrapper of ours counts.
int64_t CountJniGlobalRefs() {
  JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  // Set up once per process. If the lambda throws, the static stays uninitialized and the next
  // call tries again.
  static jvmtiEnv* jvmti = [vm] {
    jvmtiEnv* e = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JVMTI_VERSION_1_2) != JNI_OK)
      throw std::runtime_error("the JVM offers no tool interface");
    jvmtiCapabilities caps{};
    // FollowReferences demands this capability even though nothing is tagged here.
    caps.can_tag_objects = 1;
    if (e->AddCapabilities(&caps) != JVMTI_ERROR_NONE)
      throw std::runtime_error("the JVM refuses the heap-walk capability");
    return e;
  }();
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = [](jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong,
                                         jlong, jlong, jlong*, jlong*, jint, void* user) -> jint {
    // The last argument of FollowReferences arrives here as user, so this increments the local
    // count below.
    if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++*static_cast<int64_t*>(user);
    return 0;  // roots only
  };
  int64_t count = 0;
  // With no start object the walk begins at the heap roots, and the null class and zero filter
  // leave nothing out. Since the callback never asks to visit further, the cost follows the number
  // of roots and not the size of the heap.
  if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE)
    throw std::runtime_error("the JVM's heap walk failed");
  return count;
}

// Talks to the platform side's TestControl with plain JNI.
class JvmTestSide : public TestSide {
 public:
  JvmTestSide() {
    JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
    // FindClass gives a local reference, which does not outlast its frame. The global one keeps
    // the class loaded, and with it the method ids below valid. It also counts in JvmGlobalRefs,
    // so compare differences there and not absolute numbers.
    control = static_cast<jclass>(env->NewGlobalRef(env->FindClass("com/kv/orlix/cross/zorbin/TestControl")));
    // The signature must match the argument order in Post: int, long, String, String array.
    // CallStaticVoidMethod is variadic, so the compiler would not notice a mismatch.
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
    // The frame frees the string and the array made below when Post returns; a native thread that
    // never returns to Java would otherwise pile up local references.
    Trelvo::Platform::Jni::LocalFrame frame(env, 8);
    env->CallStaticVoidMethod(control, post, type, static_cast<jlong>(ref),
                              Trelvo::Platform::Jni::NewJavaString(env, funcName),
                              Trelvo::Platform::Jni::NewStringArray(env, params));
    // A Java exception left pending would spoil the next JNI call, so it is dealt with before
    // leaving.
    Trelvo::Platform::Jni::ThrowIfPending(env);
  }
  int ConsumeCalls() override {
    return Trelvo::Platform::Jni::JavaVm::Env()->CallStaticIntMethod(control, consumeCalls);
  }
  std::vector<int64_t> Unrefs() override {
    JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
    auto array = static_cast<jlongArray>(env->CallStaticObjectMethod(control, unrefs));
    std::vector<int64_t> out(env->GetArrayLength(array));
    // Copies the whole array in one call, which works because jlong and int64_t are both 64 bits
    // wide. The local reference is deleted by hand, as there is no frame here.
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
  // Valid only as long as the class stays loaded, which the global reference in control ensures.
  jmethodID post, consumeCalls, unrefs, clearUnrefs, objectCount, recordUnrefs;
};

}  // namespace

// Built at the first call and then kept for the life of the process, so the tests share one bridge
// and one host table.
TestSide& JvmSide() {
  if (!engine::MainThread::IsCurrent()) engine::MainThread::Adopt();
  static auto* side = new JvmTestSide();
  return *side;
}

TestSide& SideNamed(const std::string& name) {
  // Any name but "jvm" gives the loop-back side, a misspelled one too. Only the chosen side is
  // built.
  return name == "jvm" ? JvmSide() : LoopbackSide();
}

}  // namespace bridge_test
