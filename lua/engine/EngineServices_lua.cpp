// Host.Engine process services: the clock, the log, the application and the screen.
#include <lua.hpp>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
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
  size_t len = 0;
  const char* text = luaL_tolstring(L, 1, &len);
  Write(std::string_view(text, len));
  return 0;
}

struct TimeTag {};
struct DebugTag {};
struct SleepTimeoutTag {};

}  // namespace

void RegisterEngineServicesLua(lua_State* L) {
  Class<TimeTag>(L, "Engine.Time")
      .StaticProperty("time", &Time::time)
      .StaticProperty("unscaledTime", &Time::unscaledTime)
      .StaticProperty("deltaTime", &Time::deltaTime)
      .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
      .StaticProperty("frameCount", &Time::frameCount)
      .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);

  Class<DebugTag>(L, "Engine.Debug")
      .RawFunction("Log", &LogAny<&engine::Debug::Log>)
      .RawFunction("LogWarning", &LogAny<&engine::Debug::LogWarning>)
      .RawFunction("LogError", &LogAny<&engine::Debug::LogError>)
      .RawFunction("LogAssertion", &LogAny<&engine::Debug::LogAssertion>)
      .RawFunction("LogException", &LogAny<&engine::Debug::LogException>);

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
  Class<SleepTimeoutTag>(L, "Engine.SleepTimeout")
      .Constant("NeverSleep", Screen::NeverSleep)
      .Constant("SystemSetting", Screen::SystemSetting);
}

void RegisterEngineLua(lua_State* L) {
  RegisterEngineMathLua(L);
  RegisterEngineObjectsLua(L);
  RegisterEngineServicesLua(L);
}

}  // namespace lua
