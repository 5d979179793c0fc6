// Wires the updater to the SDK manager, kept apart so the updater itself builds and tests without the
// platform bridge.
#include "assets/update/Updater.h"
#include "sdk/SDKManager.h"

namespace MyUtils {

void Updater::UseSdkManager() {
  SetSdk({&SDKManager::Init, &SDKManager::IsObbExist, &SDKManager::DownloadObb, &SDKManager::Relaunch});
}

}  // namespace MyUtils
