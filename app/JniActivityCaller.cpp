// The relay's calls of activity methods over JNI.
#include "app/JniActivityCaller.h"

#include <jni.h>

#include <exception>
#include <mutex>
#include <unordered_map>

#include "binding/adapters/HostMessage.h"
#include "bridge/AndroidRemotePlatform.h"
#include "bridge/jni/JavaVm.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace gameshell {
namespace {

namespace Jni = Trelvo::Platform::Jni;
using Trelvo::Platform::AndroidRemotePlatformOld;

// Every method the relay runs takes one text and gives nothing back.
constexpr const char* METHOD_SIGNATURE = "(Ljava/lang/String;)V";
constexpr const char* ACTIVITY_SIGNATURE = "Lcom/kv/orlix/shell/ShellActivity;";

std::string SlashName(const char* dotted) {
  std::string s = dotted;
  for (char& c : s)
    if (c == '.') c = '/';
  return s;
}

// The player class and its field, found once; the activity is read anew on every call, as the
// platform may replace it. Method ids hold for the activity class they were found on.
class ActivityMethods {
 public:
  jobject CurrentActivity(JNIEnv* env) {
    std::lock_guard guard(mutex_);
    if (!player_) {
      jclass c = env->FindClass(SlashName(AndroidRemotePlatformOld::PLAYER_CLASS).c_str());
      Jni::ThrowIfPending(env);
      jfieldID f = env->GetStaticFieldID(c, AndroidRemotePlatformOld::ACTIVITY_FIELD, ACTIVITY_SIGNATURE);
      Jni::ThrowIfPending(env);
      player_ = Jni::GlobalRef(env, c);
      field_ = f;
    }
    jobject activity = env->GetStaticObjectField(static_cast<jclass>(player_.get()), field_);
    Jni::ThrowIfPending(env);
    return activity;
  }

  jmethodID Method(JNIEnv* env, jobject activity, const std::string& name) {
    std::lock_guard guard(mutex_);
    jclass c = env->GetObjectClass(activity);
    if (!activityClass_ || !env->IsSameObject(activityClass_.get(), c)) {
      activityClass_ = Jni::GlobalRef(env, c);
      ids_.clear();
    }
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    // GetMethodID takes modified UTF-8, the name's UTF-8 for every character a Java method name holds
    // short of those beyond the basic plane.
    jmethodID id = env->GetMethodID(c, name.c_str(), METHOD_SIGNATURE);
    Jni::ThrowIfPending(env);
    ids_.emplace(name, id);
    return id;
  }

 private:
  std::mutex mutex_;
  Jni::GlobalRef player_;
  jfieldID field_ = nullptr;
  Jni::GlobalRef activityClass_;
  std::unordered_map<std::string, jmethodID> ids_;
};

ActivityMethods& TheActivityMethods() {
  // Global references are given back by the JVM at exit, not by static destruction after it.
  static auto* methods = new ActivityMethods();
  return *methods;
}

}  // namespace

void CallActivity(const std::string& method, const std::string& argument) {
  JNIEnv* env = Jni::JavaVm::Env();
  Jni::LocalFrame frame(env, 8);
  auto& methods = TheActivityMethods();
  jobject activity = methods.CurrentActivity(env);
  if (activity == nullptr) throw engine::InvalidOperationException("the current activity is not set");
  jmethodID id = methods.Method(env, activity, method);
  jstring text = Jni::NewJavaString(env, argument);
  env->CallVoidMethod(activity, id, text);
  Jni::ThrowIfPending(env);
}

void UseJniActivityCaller() {
  HostMessage::SetActivityCaller([](const std::string& method, const std::string& argument) {
    try {
      CallActivity(method, argument);
    } catch (const std::exception& e) {
      engine::Debug::LogErrorf("HostMessage.callAndroid({}): {}", method, engine::DescribeException(e));
    }
  });
}

}  // namespace gameshell
