// The JNI transport, chosen for the SDK manager.
#include "app/JniTransport.h"

#include <memory>

#include "bridge/AndroidRemotePlatform.h"
#include "platform/desktop/DesktopPlatformSettings.h"
#include "sdk/SDKManager.h"

namespace gameshell {

void UseJniTransport() {
  SDKManager::UseTransport([]() -> SDKManager::Transport {
    // The desktop stand-in reads its settings once, before the platform side's first call.
    Trelvo::Platform::Desktop::Configure();
    return std::make_shared<Trelvo::Platform::AndroidRemotePlatform>();
  });
}

}  // namespace gameshell
