// Settings hand-over to the desktop platform side, through one static Java call.
#include "platform/desktop/DesktopPlatformSettings.h"

#include <nlohmann/json.hpp>

#include "bridge/jni/JavaVm.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace Trelvo::Platform::Desktop {
namespace {
// Gathers the settings under the "desktop." prefix into one JSON object and hands it as a single
// string to a static Java method found by name. SettingsJson runs only after Configure has found
// both the class and the method.
constexpr const char* DESKTOP_PLATFORM_CLASS = "com/kv/orlix/desktop/DesktopPlatform";
constexpr const char* PREFIX = "desktop.";
}  // namespace

std::string SettingsJson() {
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (const auto& [key, value] : engine::Settings::All()) {
    // rfind from position 0 can match only at the start: "desktop.width" is taken,
    // "my.desktop.width" is not.
    if (key.rfind(PREFIX, 0) == 0) settings[key] = value;
  }
  if (!settings.contains("desktop.dataFolder")) {
    settings["desktop.dataFolder"] = engine::Application::persistentDataPath();
  }
  return settings.dump();
}

bool Configure() {
  JNIEnv* env = Jni::JavaVm::Env();
  jclass cls = env->FindClass(DESKTOP_PLATFORM_CLASS);
  if (!cls) {
    // The failed lookup leaves a Java exception pending, which must be cleared before ordinary JNI
    // calls.
    env->ExceptionClear();
    engine::Debug::Log(
        "platform services: the platform side has no desktop stand-in; no desktop settings passed");
    return false;
  }
  jmethodID configure = env->GetStaticMethodID(cls, "configure", "(Ljava/lang/String;)V");
  if (!configure) {
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    engine::Debug::LogError(
        "platform services: the desktop stand-in lacks configure(String); rebuild the platform jar");
    return false;
  }
  jstring json = Jni::NewJavaString(env, SettingsJson());
  env->CallStaticVoidMethod(cls, configure, json);
  // DeleteLocalRef is allowed while an exception is pending, so both references go before
  // ThrowIfPending.
  env->DeleteLocalRef(json);
  env->DeleteLocalRef(cls);
  Jni::ThrowIfPending(env);
  return true;
}

}  // namespace Trelvo::Platform::Desktop
