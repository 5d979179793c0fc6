// Machine facts from uname, the host name and the kernel's firmware tables.
#include "engine/core/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace engine {

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Unknown";
  return std::string(u.sysname) + " " + u.release;
}

std::string SystemInfo::deviceModel() {
  std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
  std::string name;
  if (in && std::getline(in, name) && !name.empty()) return name;
  return "Desktop";
}

std::string SystemInfo::deviceName() {
  char host[256] = {};
  // The size passed leaves the last byte of the zeroed buffer alone, so a name cut to fit still
  // ends in a zero.
  if (gethostname(host, sizeof(host) - 1) != 0 || !*host) return "localhost";
  return host;
}

int SystemInfo::processorCount() {
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; callers then get 1.
  return n ? static_cast<int>(n) : 1;
}

int SystemInfo::systemMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  // The product is formed in 64 bits before the division: 4194304 pages of 4096 bytes give 16384.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace engine
