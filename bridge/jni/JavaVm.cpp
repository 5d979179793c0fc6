// The embedded JVM and the JNI helpers.
#include "bridge/jni/JavaVm.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "bridge/Errors.h"
#include "bridge/detail/Utf.h"
#include "engine/core/Settings.h"

namespace Trelvo::Platform::Jni {
namespace {

std::mutex& VmMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::string& ClassPath() {
  static auto* p = new std::string();
  return *p;
}
std::atomic<JavaVM*> theVm{nullptr};
std::atomic<int64_t> globalRefs{0};

// Detaches a thread that this library attached, when the thread ends.
struct Attachment {
  JNIEnv* env = nullptr;
  bool attachedHere = false;
  ~Attachment() {
    if (attachedHere) {
      if (JavaVM* vm = theVm.load()) vm->DetachCurrentThread();
    }
  }
};
thread_local Attachment attachment;

std::string ResolveClassPath() {
  if (!ClassPath().empty()) return ClassPath();
  if (auto fromSettings = engine::Settings::Find("bridge.classPath"); fromSettings && !fromSettings->empty())
    return *fromSettings;
  if (const char* env = std::getenv("SHELL_PLATFORM_CLASSPATH"); env && *env) return env;
  return SHELL_PLATFORM_DEFAULT_JAR;
}

// The JVM's library is loaded by the thread that starts the JVM, not linked: linked, every process
// of the shell would load it on its main thread at start, before anything else ran, whether or not
// it ever started a JVM.
using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);
CreateJavaVmFunction LoadJvmLibrary() {
  void* library = dlopen(SHELL_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!library)
    throw std::runtime_error(std::string("could not load the JVM (") + dlerror() +
                             "); check that a JDK 17 is installed");
  auto create = reinterpret_cast<CreateJavaVmFunction>(dlsym(library, "JNI_CreateJavaVM"));
  if (!create)
    throw std::runtime_error("could not start the JVM: " SHELL_JVM_LIBRARY " has no JNI_CreateJavaVM");
  return create;
}

JavaVM* CreateVm() {
  const CreateJavaVmFunction createJavaVm = LoadJvmLibrary();
  std::string classPathOption = "-Djava.class.path=" + ResolveClassPath();
  // -Xrs: the host keeps its own signal handlers; the serial collector keeps the JVM's threads few.
  std::vector<std::string> texts = {classPathOption,    "-Xrs",   "-XX:+UseSerialGC",
                                    "-XX:-UsePerfData", "-Xss1m", "-XX:TieredStopAtLevel=1"};
  std::vector<JavaVMOption> options(texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    options[i].optionString = texts[i].data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_TRUE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint rc = createJavaVm(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK)
    throw std::runtime_error("could not start the JVM (JNI_CreateJavaVM returned " + std::to_string(rc) +
                             "); check that a JDK 17 is installed and the class path " + classPathOption +
                             " exists");
  // The creating thread is attached by creation; it stays attached for the life of the process.
  attachment.env = env;
  return vm;
}

}  // namespace

void JavaVm::SetClassPath(std::string classPath) {
  std::lock_guard guard(VmMutex());
  ClassPath() = std::move(classPath);
}

JavaVM* JavaVm::Get() {
  if (JavaVM* vm = theVm.load()) return vm;
  std::lock_guard guard(VmMutex());
  if (JavaVM* vm = theVm.load()) return vm;
  JavaVM* vm = CreateVm();
  theVm.store(vm);
  return vm;
}

JNIEnv* JavaVm::Env() {
  if (attachment.env) return attachment.env;
  JavaVM* vm = Get();
  if (attachment.env) return attachment.env;  // this thread created the JVM just now
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) {
    attachment.env = env;
    return env;
  }
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    throw std::runtime_error("could not attach this thread to the JVM");
  attachment.env = env;
  attachment.attachedHere = true;
  return env;
}

int64_t JavaVm::GlobalRefCount() {
  return globalRefs.load();
}

GlobalRef::GlobalRef(JNIEnv* env, jobject local) {
  if (!local) return;
  ref = env->NewGlobalRef(local);
  if (ref) globalRefs.fetch_add(1);
}

GlobalRef::~GlobalRef() {
  if (!ref) return;
  JavaVm::Env()->DeleteGlobalRef(ref);
  globalRefs.fetch_sub(1);
}

void ThrowIfPending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "a Java exception without a message";
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (throwable) {
    jmethodID getMessage = env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    auto message = static_cast<jstring>(env->CallObjectMethod(error, getMessage));
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (!message) {
      message = static_cast<jstring>(env->CallObjectMethod(error, toString));
      if (env->ExceptionCheck()) env->ExceptionClear();
    }
    if (auto s = FromJavaString(env, message)) text = *s;
    if (message) env->DeleteLocalRef(message);
    env->DeleteLocalRef(throwable);
  } else if (env->ExceptionCheck()) {
    env->ExceptionClear();
  }
  env->DeleteLocalRef(error);
  throw Cross::PlatformException(text);
}

namespace {
// A JNI function that failed by returning null has left its exception pending.
[[noreturn]] void FailedWithNull(JNIEnv* env, const char* what) {
  ThrowIfPending(env);
  throw std::runtime_error(what);
}

// Every byte in 1..0x7F: plain ASCII without NUL. Eight bytes at a time (a word has a byte outside
// when its high bits or its zero-byte test say so), as value strings are short and mostly plain.
bool PlainAscii(const std::string& text) {
  constexpr uint64_t ONES = 0x0101010101010101ull;
  constexpr uint64_t HIGH = ONES * 0x80;
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (((word | ((word - ONES) & ~word)) & HIGH) != 0) return false;
  }
  for (; left > 0; ++p, --left) {
    auto u = static_cast<unsigned char>(*p);
    if (u == 0 || u >= 0x80) return false;
  }
  return true;
}
}  // namespace

jstring NewJavaString(JNIEnv* env, const std::string& utf8) {
  // Plain ASCII without NUL (most value strings) reads the same as modified UTF-8, so the JVM takes
  // it as it is; anything else crosses as UTF-16.
  const bool ascii = PlainAscii(utf8);
  jstring s = nullptr;
  if (ascii) {
    s = env->NewStringUTF(utf8.c_str());
  } else {
    std::u16string units = Cross::detail::Utf8ToUtf16(utf8);
    s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  }
  if (!s) FailedWithNull(env, "could not make a Java string");
  return s;
}

namespace {
std::string FromUnits(const jchar* chars, jsize length) {
  std::string out(static_cast<size_t>(length), '\0');
  for (jsize i = 0; i < length; ++i) {
    if (chars[i] >= 0x80)
      return Cross::detail::Utf16ToUtf8(
          std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length)));
    out[static_cast<size_t>(i)] = static_cast<char>(chars[i]);
  }
  return out;
}
}  // namespace

Cross::ValueString FromJavaString(JNIEnv* env, jstring s) {
  if (!s) return std::nullopt;
  jsize length = env->GetStringLength(s);
  if (length <= 256) {
    // Short texts (most value strings) are copied out in one call, with nothing to pin or release;
    // the range is the string's own, so it cannot throw.
    jchar units[256];
    env->GetStringRegion(s, 0, length, units);
    return FromUnits(units, length);
  }
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) {
    ThrowIfPending(env);
    throw std::runtime_error("could not read a Java string");
  }
  std::string out = FromUnits(chars, length);
  env->ReleaseStringChars(s, chars);
  return out;
}

jobjectArray NewStringArray(JNIEnv* env, const Cross::Api::ArgStrings& values, bool inFrame) {
  static jclass stringClass = [env] {
    jclass local = env->FindClass("java/lang/String");
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
  }();
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
  if (!array) FailedWithNull(env, "could not make a Java string array");
  for (size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) continue;
    jstring s = NewJavaString(env, *values[i]);
    // In range and of the array's element type, so it cannot throw.
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    if (!inFrame) env->DeleteLocalRef(s);
  }
  return array;
}

Cross::Api::ArgStrings FromStringArray(JNIEnv* env, jobjectArray array) {
  Cross::Api::ArgStrings out;
  if (!array) return out;
  jsize n = env->GetArrayLength(array);
  out.reserve(n);
  for (jsize i = 0; i < n; ++i) {
    // In range, so it cannot throw.
    auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
    out.push_back(FromJavaString(env, s));
    if (s) env->DeleteLocalRef(s);
  }
  return out;
}

LocalFrame::LocalFrame(JNIEnv* e, jint capacity) : env(e) {
  if (env->PushLocalFrame(capacity) != 0) {
    ThrowIfPending(env);
    throw std::runtime_error("out of JNI local references");
  }
}

LocalFrame::~LocalFrame() {
  env->PopLocalFrame(nullptr);
}

}  // namespace Trelvo::Platform::Jni
