// The transport the application chooses for the platform services: the JNI transport to the platform
// side in a JVM (the app's own on a phone; on the desktop one started in-process with the platform
// side's jar). Kept out of the shell's library so that only the executable, and the suites that start
// a JVM, link libjvm.
#pragma once

namespace gameshell {

// Hands the SDK manager the JNI transport. The JVM and the platform side's set-up (the run's desktop
// settings, when it is the desktop stand-in) start on a worker thread when the start-up scene's updater
// starts (SDKManager::PrepareTransport), once the settings are read; the first SDK initialisation
// waits for them only if they are not ready, and does them itself when nothing started them.
void UseJniTransport();

}  // namespace gameshell
