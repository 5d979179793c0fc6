// The JNI channel behind both Android transports. Class and method ids are looked up once; every
// call runs in its own local frame and looks for a Java exception once, after the Java method; message
// field ids are cached per message class.
#include "bridge/AndroidRemotePlatform.h"

#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "bridge/Errors.h"
#include "bridge/jni/JavaVm.h"

namespace Trelvo::Platform {
namespace {

using Jni::GlobalRef;
using Jni::JavaVm;
using Jni::ThrowIfPending;

std::string SlashName(const char* dotted) {
  std::string s = dotted;
  for (char& c : s)
    if (c == '.') c = '/';
  return s;
}

// Field ids of the message class, looked up for the first message and kept.
struct MessageFields {
  std::mutex mutex;
  GlobalRef cls;
  jfieldID messageType = nullptr, ref = nullptr, funcName = nullptr, params = nullptr;

  void Resolve(JNIEnv* env, jobject message) {
    std::lock_guard guard(mutex);
    jclass c = env->GetObjectClass(message);
    if (cls && env->IsSameObject(cls.get(), c)) {
      env->DeleteLocalRef(c);
      return;
    }
    jfieldID t = env->GetFieldID(c, "messageType", "I");
    ThrowIfPending(env);
    jfieldID r = env->GetFieldID(c, "ref", "J");
    ThrowIfPending(env);
    jfieldID f = env->GetFieldID(c, "funcName", "Ljava/lang/String;");
    ThrowIfPending(env);
    jfieldID p = env->GetFieldID(c, "params", "[Ljava/lang/String;");
    ThrowIfPending(env);
    cls = GlobalRef(env, c);
    env->DeleteLocalRef(c);
    messageType = t;
    ref = r;
    funcName = f;
    params = p;
  }
};

class JniMessage : public PlatformMessage {
 public:
  JniMessage(JNIEnv* env, jobject message, MessageFields& fields)
      : env(env), message(message), fields(fields) {}
  ~JniMessage() override { env->DeleteLocalRef(message); }

  int32_t MessageType() override {
    fields.Resolve(env, message);
    return env->GetIntField(message, fields.messageType);
  }
  int64_t Ref() override { return env->GetLongField(message, fields.ref); }
  std::string FuncName() override {
    auto s = static_cast<jstring>(env->GetObjectField(message, fields.funcName));
    ThrowIfPending(env);
    auto text = Jni::FromJavaString(env, s);
    if (s) env->DeleteLocalRef(s);
    return text.value_or(std::string());
  }
  Cross::Api::ArgStrings Params() override {
    auto a = static_cast<jobjectArray>(env->GetObjectField(message, fields.params));
    ThrowIfPending(env);
    auto out = Jni::FromStringArray(env, a);
    if (a) env->DeleteLocalRef(a);
    return out;
  }

 private:
  JNIEnv* env;
  jobject message;
  MessageFields& fields;
};

// Method names come from a small fixed set (the proxies' platform-side names): each is made into a
// Java string once and kept for the process, instead of once per call.
class MethodNames {
 public:
  jstring Get(JNIEnv* env, const std::string& name) {
    // Names are never dropped, so each thread keeps the ones it has used without taking the lock.
    thread_local std::unordered_map<std::string, jstring> seen;
    if (auto it = seen.find(name); it != seen.end()) return it->second;
    jstring global = Shared(env, name);
    seen.emplace(name, global);
    return global;
  }

 private:
  jstring Shared(JNIEnv* env, const std::string& name) {
    {
      std::shared_lock read(mutex);
      auto it = names.find(name);
      if (it != names.end()) return it->second;
    }
    jstring local = Jni::NewJavaString(env, name);
    auto global = static_cast<jstring>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::unique_lock write(mutex);
    auto [it, added] = names.emplace(name, global);
    if (!added) env->DeleteGlobalRef(global);
    return it->second;
  }

  std::shared_mutex mutex;
  std::unordered_map<std::string, jstring> names;
};

MethodNames& TheMethodNames() {
  static auto* names = new MethodNames();
  return *names;
}

// The three operations, either static on a class or on an instance.
class JniChannel : public PlatformChannel {
 public:
  // Static operations of the class.
  explicit JniChannel(const char* adapterClass) : isStatic(true) {
    JNIEnv* env = JavaVm::Env();
    jclass c = env->FindClass(SlashName(adapterClass).c_str());
    ThrowIfPending(env);
    target = GlobalRef(env, c);
    invoke =
        env->GetStaticMethodID(c, "invoke", "(JLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
    ThrowIfPending(env);
    consume = env->GetStaticMethodID(c, "consume", "()Lcom/kv/orlix/cross/zorbin/PlatformMessage;");
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      consume = env->GetStaticMethodID(c, "consume", "()Ljava/lang/Object;");
    }
    ThrowIfPending(env);
    unref = env->GetStaticMethodID(c, "unref", "(J)V");
    ThrowIfPending(env);
    env->DeleteLocalRef(c);
  }

  // Instance operations of the object in a static field of playerClass.
  JniChannel(const char* playerClass, const char* field) : isStatic(false) {
    JNIEnv* env = JavaVm::Env();
    Jni::LocalFrame frame(env, 8);
    jclass player = env->FindClass(SlashName(playerClass).c_str());
    ThrowIfPending(env);
    jfieldID f = env->GetStaticFieldID(player, field, "Lcom/kv/orlix/shell/ShellActivity;");
    ThrowIfPending(env);
    jobject activity = env->GetStaticObjectField(player, f);
    ThrowIfPending(env);
    if (!activity) throw Cross::InvalidOperationException("the current activity is not set yet");
    target = GlobalRef(env, activity);
    jclass c = env->GetObjectClass(activity);
    invoke = env->GetMethodID(c, "invoke", "(JLjava/lang/String;[Ljava/lang/String;)[Ljava/lang/String;");
    ThrowIfPending(env);
    consume = env->GetMethodID(c, "consume", "()Lcom/kv/orlix/cross/zorbin/PlatformMessage;");
    ThrowIfPending(env);
    unref = env->GetMethodID(c, "unref", "(J)V");
    ThrowIfPending(env);
  }

  Cross::Api::ArgStrings Invoke(int64_t id, const std::string& funcName,
                                const Cross::Api::ArgStrings& args) override {
    JNIEnv* env = JavaVm::Env();
    Jni::LocalFrame frame(env, FrameCapacity(args));
    return Jni::FromStringArray(env, CallInvoke(env, id, funcName, args));
  }

  bool InvokeFirst(int64_t id, const std::string& funcName, const Cross::Api::ArgStrings& args,
                   Cross::ValueString& first) override {
    JNIEnv* env = JavaVm::Env();
    Jni::LocalFrame frame(env, FrameCapacity(args));
    jobjectArray result = CallInvoke(env, id, funcName, args);
    if (!result || env->GetArrayLength(result) == 0) return false;
    // In range, so it cannot throw; the frame drops the element's reference.
    first = Jni::FromJavaString(env, static_cast<jstring>(env->GetObjectArrayElement(result, 0)));
    return true;
  }

  std::unique_ptr<PlatformMessage> Consume() override {
    JNIEnv* env = JavaVm::Env();
    jobject m = isStatic ? env->CallStaticObjectMethod(static_cast<jclass>(target.get()), consume)
                         : env->CallObjectMethod(target.get(), consume);
    ThrowIfPending(env);
    if (!m) return nullptr;
    return std::make_unique<JniMessage>(env, m, fields);
  }

  void Unref(int64_t id) override {
    JNIEnv* env = JavaVm::Env();
    if (isStatic) {
      env->CallStaticVoidMethod(static_cast<jclass>(target.get()), unref, static_cast<jlong>(id));
    } else {
      env->CallVoidMethod(target.get(), unref, static_cast<jlong>(id));
    }
    ThrowIfPending(env);
  }

 private:
  // Room for the array, its elements, the result and its elements: nothing is dropped one by one.
  static jint FrameCapacity(const Cross::Api::ArgStrings& args) {
    return static_cast<jint>(8 + 2 * args.size());
  }

  // "invoke" inside the caller's local frame; a Java exception is thrown on.
  jobjectArray CallInvoke(JNIEnv* env, int64_t id, const std::string& funcName,
                          const Cross::Api::ArgStrings& args) {
    jstring name = TheMethodNames().Get(env, funcName);
    jobjectArray array = Jni::NewStringArray(env, args, true);
    jobject result = isStatic
                         ? env->CallStaticObjectMethod(static_cast<jclass>(target.get()), invoke,
                                                       static_cast<jlong>(id), name, array)
                         : env->CallObjectMethod(target.get(), invoke, static_cast<jlong>(id), name, array);
    ThrowIfPending(env);
    return static_cast<jobjectArray>(result);
  }

  bool isStatic;
  GlobalRef target;
  jmethodID invoke = nullptr;
  jmethodID consume = nullptr;
  jmethodID unref = nullptr;
  MessageFields fields;
};

}  // namespace

AndroidRemotePlatform::AndroidRemotePlatform()
    : ChannelRemotePlatform(std::make_shared<JniChannel>(ADAPTER_CLASS)) {}

std::shared_ptr<Cross::Export::ICrossFacade> AndroidRemotePlatform::Create() {
  return Cross::Export::CrossFacadeFactory().Create(std::make_shared<AndroidRemotePlatform>());
}

AndroidRemotePlatformOld::AndroidRemotePlatformOld()
    : ChannelRemotePlatform(std::make_shared<JniChannel>(PLAYER_CLASS, ACTIVITY_FIELD)) {}

std::shared_ptr<Cross::Export::ICrossFacade> AndroidRemotePlatformOld::Create() {
  return Cross::Export::CrossFacadeFactory().Create(std::make_shared<AndroidRemotePlatformOld>());
}

}  // namespace Trelvo::Platform
