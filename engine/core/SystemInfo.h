// Facts about the machine the shell runs on, as the game reports them to its servers and the SDK.
#pragma once

#include <string>

namespace engine {

class SystemInfo {
 public:
  // "Linux 6.1.0-13-amd64" style: the system's name and release.
  static std::string operatingSystem();
  // The machine's product name where the firmware tells it, else "Desktop".
  static std::string deviceModel();
  // The host name.
  static std::string deviceName();
  static int processorCount();
  // Megabytes of physical memory; 0 when unknown.
  static int systemMemorySize();
};

}  // namespace engine
