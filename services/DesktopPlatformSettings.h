// Hands the run's "desktop.*" settings and its data folder to the desktop stand-in of the platform
// side, when the platform side in the JVM is that stand-in.
#pragma once

#include <string>

namespace services {

// Passes every "desktop.*" setting (and "desktop.dataFolder", the persistent data folder unless set)
// to the desktop platform side. Returns false, after an information line, when the JVM's platform
// side is not the desktop stand-in (a phone's own SDK has no such settings).
bool ConfigureDesktopPlatform();

// The JSON object of those settings, as it is handed over.
std::string DesktopPlatformSettingsJson();

}  // namespace services
