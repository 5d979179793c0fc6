// Host.Engine process services: the clock, the log, the application and the screen.
#include "engine/core/Services_lua.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "lua/Binding.h"

namespace engine {
namespace {

// Debug.Log and friends print any value, as tostring() shows it.
template <void (*Write)(std::string_view)>
int LogAny(lua_State* L) {
  lua::detail::GuardStack(L);
  size_t len = 0;
  // Honours a __tostring metamethod and pushes the text onto the stack, where it stays until this
  // function returns, so the view below remains valid. The explicit length keeps embedded zero
  // bytes. Only the first argument is printed.
  const char* text = luaL_tolstring(L, 1, &len);
  Write(std::string_view(text, len));
  return 0;
}

// The settings a script may read. Most settings are the shell's own business (keys among them), so
// each one scripts need is named here rather than opening the whole store.
constexpr std::string_view SCRIPT_SETTINGS[] = {"chatServer", "demo.holdFrames"};

// The match is exact, so "chatServer" passes while "chatserver" throws before the store is
// consulted. A listed key returns whatever Settings::Find gives, which may be empty.
std::optional<std::string> ScriptSetting(const std::string& key) {
  if (std::find(std::begin(SCRIPT_SETTINGS), std::end(SCRIPT_SETTINGS), key) == std::end(SCRIPT_SETTINGS)) {
    throw InvalidOperationException("the setting \"" + key + "\" is not readable by scripts");
  }
  return Settings::Find(key);
}

// Empty types that give lua::Class a distinct C++ type for tables made up of static members.
struct TimeTag {};
struct DebugTag {};
struct SleepTimeoutTag {};

}  // namespace

// A property registered with two accessors can be assigned by scripts, as timeScale,
// targetFrameRate and sleepTimeout are; the others are given a getter alone.
void RegisterServicesLua(lua_State* L) {
  lua::Class<TimeTag>(L, "Engine.Time")
      .StaticProperty("time", &Time::time)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);

  // Raw functions receive the Lua state itself, which lets LogAny accept a value of any type. The
  // writer is a template argument, so each entry is a separate function with its target fixed at
  // compile time.
  lua::Class<DebugTag>(L, "Engine.Debug")
      .RawFunction("Log", &LogAny<&Debug::Log>)
      .RawFunction("LogWarning", &LogAny<&Debug::LogWarning>)
      .RawFunction("LogError", &LogAny<&Debug::LogError>)
      .RawFunction("LogAssertion", &LogAny<&Debug::LogAssertion>)
      .RawFunction("LogException", &LogAny<&Debug::LogException>);

  // Some values are worked out here: a dataPath of "/game" gives "/game/assets" as
  // streamingAssetsPath, and Quit called without a code passes 0.
  lua::Class<Application>(L, "Engine.Application")
      .StaticProperty("dataPath", []() { return Application::dataPath(); })
      .StaticProperty("persistentDataPath", []() { return Application::persistentDataPath(); })
      .StaticProperty("streamingAssetsPath", []() { return Application::dataPath() + "/assets"; })
      .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
      .StaticProperty("systemLanguage", &Application::systemLanguage)
      .StaticProperty("platform", []() { return std::string("LinuxPlayer"); })
      .StaticProperty("isPlaying", []() { return true; })
      .Function("Quit", [](std::optional<int> code) { Application::Quit(code.value_or(0)); })
      .Function("OpenURL", &Application::OpenURL)
      .Function("GetSetting", &ScriptSetting);

  lua::Class<Screen>(L, "Engine.Screen")
      .Constant("NeverSleep", Screen::NeverSleep)
      .Constant("SystemSetting", Screen::SystemSetting)
      .StaticProperty("width", &Screen::width)
      .StaticProperty("height", &Screen::height)
      .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout);
  // Offers the same two constants under a second table name. Both tables read them from Screen, so
  // they cannot drift apart.
  lua::Class<SleepTimeoutTag>(L, "Engine.SleepTimeout")
      .Constant("NeverSleep", Screen::NeverSleep)
      .Constant("SystemSetting", Screen::SystemSetting);
}

}  // namespace engine
