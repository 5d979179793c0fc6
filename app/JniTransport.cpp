// The JNI transport, chosen for the SDK manager.
#include "app/JniTransport.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "bridge/AndroidRemotePlatform.h"
#include "bridge/jni/JavaVm.h"
#include "platform/desktop/DesktopPlatformSettings.h"
#include "sdk/SDKManager.h"

namespace gameshell {
namespace {

// Set by the preparation once the desktop stand-in has its settings; read after it has been waited for.
std::atomic<bool> configured{false};

// Loads a class of the platform side so its first use on the main thread finds it ready; a platform
// side without it is not an error here (the transport says what it misses when it is made).
void LoadClass(JNIEnv* env, std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  if (jclass cls = env->FindClass(name.c_str())) {
    env->DeleteLocalRef(cls);
  } else {
    env->ExceptionClear();
  }
}

}  // namespace

void UseJniTransport() {
  SDKManager::UseTransport(
      []() -> SDKManager::Transport {
        // The desktop stand-in reads its settings once, before the platform side's first call.
        if (!configured.load()) Trelvo::Platform::Desktop::Configure();
        return std::make_shared<Trelvo::Platform::AndroidRemotePlatform>();
      },
      [] {
        // On a worker at launch, once the settings are read: the JVM's start and the platform side's
        // set-up are most of what the first SDK call would otherwise wait for on the main thread.
        JNIEnv* env = Trelvo::Platform::Jni::JavaVm::Env();
        LoadClass(env, Trelvo::Platform::AndroidRemotePlatform::ADAPTER_CLASS);
        if (Trelvo::Platform::Desktop::Configure()) configured.store(true);
      });
}

}  // namespace gameshell
