// Exposes the on-screen console to scripts under the names scenes use.
#include "diagnostics/ScreenLoger_lua.h"

#include "diagnostics/ScreenLoger.h"
#include "engine/core/Behaviour.h"
#include "lua/Binding.h"

void RegisterScreenLogerLua(lua_State* L) {
  lua::Class<ScreenLoger>(L, "ScreenLoger")
      .Base<engine::Behaviour>()
      .Field("toggleKey", &ScreenLoger::toggleKey)
      .Field("shakeToOpen", &ScreenLoger::shakeToOpen)
      .Field("shakeAcceleration", &ScreenLoger::shakeAcceleration)
      .Field("restrictLogCount", &ScreenLoger::restrictLogCount)
      .Field("maxLogs", &ScreenLoger::maxLogs);
}
