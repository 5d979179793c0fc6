// The transport the application chooses for the platform services: the JNI transport to the platform
// side in a JVM (the app's own on a phone; on the desktop one started in-process with the platform
// side's jar). Kept out of the shell's library so that only the executable, and the suites that start
// a JVM, link libjvm.
#pragma once

namespace gameshell {

// Hands the SDK manager the JNI transport. Nothing starts until the SDK is first initialised; then the
// run's desktop settings go to the platform side (when it is the desktop stand-in) before the
// transport is made.
void UseJniTransport();

}  // namespace gameshell
