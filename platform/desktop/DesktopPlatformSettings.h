// Hands the run's "desktop.*" settings and its data folder to the desktop stand-in of the platform
// side, when the platform side in the JVM is that stand-in. Part of the JNI transport's choice: only
// the application and the suites that start a JVM link it.
#pragma once

#include <string>

namespace Trelvo::Platform::Desktop {

// Passes every "desktop.*" setting (and "desktop.dataFolder", the persistent data folder unless set)
// to the desktop platform side; starts the JVM if it is not running yet. Returns false, after an
// information line, when the JVM's platform side is not the desktop stand-in (a phone's own SDK has no
// such settings). Main thread, before the transport's first call.
bool Configure();

// The JSON object of those settings, as it is handed over.
std::string SettingsJson();

}  // namespace Trelvo::Platform::Desktop
