// Host.Engine process services: the clock, the log, the application and the screen.
#include <lua.hpp>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"

#include <fmt/format.h>
#include "lua/Binding.h"
#include "lua/engine/Engine_lua.h"

namespace lua {
namespace {

using engine::Application;
using engine::Screen;
using engine::Time;

// Debug.Log and friends print any value, as tostring() shows it.
template <void (*Write)(std::string_view)>
int LogAny(lua_State* L) {
  // The slots are asked for before luaL_tolstring pushes its result.
  detail::GuardStack(L);
  size_t len = 0;
  // A __tostring metamethod may run here, so a script error can leave this function before
  // anything is written. The text belongs to the string just pushed and is valid only while that
  // stays on the stack, so Write has to finish with it, or copy it, before the return. Passing the
  // length keeps text with embedded zero bytes whole.
  const char* text = luaL_tolstring(L, 1, &len);
  Write(std::string_view(text, len));
  return 0;
}

// The kinds of device the engine tells apart; this shell runs on desktops.
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

// A stable identifier of this machine for this game: a hash of the system's machine id, never the id
// itself. The setting "deviceUniqueIdentifier" replaces it.
std::string DeviceUniqueIdentifier() {
  // A configured value is returned as it stands, without hashing or a check of its form.
  if (auto configured = engine::Settings::Find("deviceUniqueIdentifier")) return *configured;
  std::string source;
  // Extraction stops at white space, so the line feed ending the file never enters the hash. A
  // file that cannot be opened throws nothing and leaves the source empty.
  std::ifstream("/etc/machine-id") >> source;
  // With this fallback the identifier follows the device name: renaming the machine changes it,
  // and two machines with one name share it.
  if (source.empty()) source = engine::SystemInfo::deviceName();
  std::string out;
  // Each salt yields one 64-bit hash of the same source, and the two are joined into 32 hex
  // digits. The salts and their order are part of the identifier: changing either gives existing
  // machines a new one.
  for (const char* salt : {"gameshell-device:", "gameshell-device-2:"}) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : std::string(salt) + source) {
      // Without the cast, a byte above 0x7f would be sign-extended where char is signed: 0xe9
      // would flip all the upper bits of the hash, and the result would differ between platforms.
      hash ^= static_cast<unsigned char>(c);
      // Unsigned overflow wraps modulo 2^64, which the hash relies on.
      hash *= 1099511628211ull;
    }
    // Padding keeps the width fixed: a hash of 0xab is written as 00000000000000ab.
    out += fmt::format("{:016x}", hash);
  }
  return out;
}

// Empty types, never created here, that give Class a distinct C++ type for a table with no object
// behind it.
struct TimeTag {};
struct SystemInfoTag {};
struct DebugTag {};
struct SleepTimeoutTag {};

}  // namespace

void RegisterEngineServicesLua(lua_State* L) {
  // Only timeScale is given a setter; the other clock values are registered with a getter alone.
  Class<TimeTag>(L, "Engine.Time")
      .StaticProperty("time", &Time::time)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);

  // The log function is a template argument because a raw Lua function is a plain function pointer
  // and cannot capture one; each line here makes its own instance of LogAny.
  Class<DebugTag>(L, "Engine.Debug")
      .RawFunction("Log", &LogAny<&engine::Debug::Log>)
      .RawFunction("LogWarning", &LogAny<&engine::Debug::LogWarning>)
      .RawFunction("LogError", &LogAny<&engine::Debug::LogError>)
      .RawFunction("LogAssertion", &LogAny<&engine::Debug::LogAssertion>)
      .RawFunction("LogException", &LogAny<&engine::Debug::LogException>);

  // The assets path is built from dataPath on each call, so "/opt/game" gives "/opt/game/assets".
  // Quit without a code exits with 0.
  Class<Application>(L, "Engine.Application")
      .StaticProperty("dataPath", []() { return Application::dataPath(); })
      .StaticProperty("persistentDataPath", []() { return Application::persistentDataPath(); })
      .StaticProperty("streamingAssetsPath", []() { return Application::dataPath() + "/assets"; })
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .StaticProperty("systemLanguage", &Application::systemLanguage)
      .StaticProperty("platform", []() { return std::string("LinuxPlayer"); })
      .StaticProperty("isPlaying", []() { return true; })
      .Function("Quit", [](std::optional<int> code) { Application::Quit(code.value_or(0)); })
      .Function("OpenURL", &Application::OpenURL);

  Class<Screen>(L, "Engine.Screen")
      .Constant("NeverSleep", Screen::NeverSleep)
      .Constant("SystemSetting", Screen::SystemSetting)
      .StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout);
  // The same two constants under a second name, taken from Screen so that both tables agree.
  Class<SleepTimeoutTag>(L, "Engine.SleepTimeout")
      .Constant("NeverSleep", Screen::NeverSleep)
      .Constant("SystemSetting", Screen::SystemSetting);
}

void RegisterEngineDeviceLua(lua_State* L) {
  // DeviceUniqueIdentifier caches nothing: each call looks up the setting and, without one, reads
  // the file and hashes again.
  Class<SystemInfoTag>(L, "Engine.SystemInfo")
      .StaticProperty("deviceUniqueIdentifier", &DeviceUniqueIdentifier)
      .StaticProperty("deviceType", []() { return DeviceType::Desktop; })
      .StaticProperty("operatingSystem", &engine::SystemInfo::operatingSystem)
      .StaticProperty("deviceModel", &engine::SystemInfo::deviceModel)
      .StaticProperty("deviceName", &engine::SystemInfo::deviceName)
      .StaticProperty("processorCount", &engine::SystemInfo::processorCount)
      .StaticProperty("systemMemorySize", &engine::SystemInfo::systemMemorySize);
  // deviceType only reports Desktop; the other values are there for scripts that compare against
  // them.
  Enum<DeviceType>(L, "Engine.DeviceType")
      .Value("Unknown", DeviceType::Unknown)
      .Value("Handheld", DeviceType::Handheld)
      .Value("Console", DeviceType::Console)
      .Value("Desktop", DeviceType::Desktop);

  using engine::PlayerPrefs;
  // Fallbacks are optional for scripts but not for the engine's getters, so the lambdas fill them
  // in: GetInt("score") asks for "score" with 0.
  Class<PlayerPrefs>(L, "Engine.PlayerPrefs")
      .Function("GetString",
                [](const std::string& key, std::optional<std::string> fallback) {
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

// Neither of the two parts defined above names a base type, so they do not depend on each other's
// order.
void RegisterEngineLua(lua_State* L) {
  RegisterEngineMathLua(L);
  RegisterEngineObjectsLua(L);
  RegisterEngineServicesLua(L);
  RegisterEngineDeviceLua(L);
}

}  // namespace lua
