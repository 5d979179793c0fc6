// Host.Engine device facts and the preferences store.
#include "engine/core/Device_lua.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemInfo.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// The kinds of device the engine tells apart; this shell runs on desktops.
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

// A stable identifier of this machine for this game: a hash of the system's machine id, never the id
// itself. The setting "deviceUniqueIdentifier" replaces it.
std::string DeviceUniqueIdentifier() {
  // A configured value is returned as it stands, without hashing.
  if (auto configured = Settings::Find("deviceUniqueIdentifier")) return *configured;
  std::string source;
  // Reads one whitespace-delimited word; if the file cannot be opened, source stays empty.
  std::ifstream("/etc/machine-id") >> source;
  // On a machine without that file the identifier follows the device name, so it changes when the
  // name does.
  if (source.empty()) source = SystemInfo::deviceName();
  std::string out;
  // Each salt yields one 64-bit hash, and the two are joined into 32 hex digits.
  for (const char* salt : {"gameshell-device:", "gameshell-device-2:"}) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : std::string(salt) + source) {
      // Without the cast a byte above 127 could be sign-extended where char is signed, giving a
      // different hash from platforms where it is not.
      hash ^= static_cast<unsigned char>(c);
      // Unsigned multiplication wraps modulo 2^64, which the hash relies on.
      hash *= 1099511628211ull;
    }
    // Zero padding keeps the length fixed: a hash of 0xab is written as 00000000000000ab.
    out += fmt::format("{:016x}", hash);
  }
  return out;
}

// An empty type that only gives the binding below something to attach to; the properties
// registered on it are all static.
struct SystemInfoTag {};

}  // namespace

void RegisterDeviceLua(lua_State* L) {
  lua::Class<SystemInfoTag>(L, "Engine.SystemInfo")
      .StaticProperty("deviceUniqueIdentifier", &DeviceUniqueIdentifier)
      .StaticProperty("deviceType", []() { return DeviceType::Desktop; })
      .StaticProperty("operatingSystem", &SystemInfo::operatingSystem)
      .StaticProperty("deviceModel", &SystemInfo::deviceModel)
      .StaticProperty("deviceName", &SystemInfo::deviceName)
      .StaticProperty("processorCount", &SystemInfo::processorCount)
      .StaticProperty("systemMemorySize", &SystemInfo::systemMemorySize);
  lua::Enum<DeviceType>(L, "Engine.DeviceType")
      .Value("Unknown", DeviceType::Unknown)
      .Value("Handheld", DeviceType::Handheld)
      .Value("Console", DeviceType::Console)
      .Value("Desktop", DeviceType::Desktop);

  lua::Class<PlayerPrefs>(L, "Engine.PlayerPrefs")
      .Function("GetString",
                [](const std::string& key, std::optional<std::string> fallback) {
                  // Scripts may leave the fallback out; a missing one becomes an empty string
                  // here, and 0 in the number getters below.
                  return PlayerPrefs::GetString(key, fallback.value_or(""));
                })
      .Function("SetString", &PlayerPrefs::SetString)
      .Function("GetInt",
                [](const std::string& key, std::optional<int> fallback) {
                  return PlayerPrefs::GetInt(key, fallback.value_or(0));
                })
      .Function("SetInt", &PlayerPrefs::SetInt)
      .Function("GetFloat",
                [](const std::string& key, std::optional<float> fallback) {
                  return PlayerPrefs::GetFloat(key, fallback.value_or(0.0f));
                })
      .Function("SetFloat", &PlayerPrefs::SetFloat)
      .Function("HasKey", &PlayerPrefs::HasKey)
      .Function("DeleteKey", &PlayerPrefs::DeleteKey)
      .Function("DeleteAll", &PlayerPrefs::DeleteAll)
      .Function("Save", &PlayerPrefs::Save);
}

}  // namespace engine
