// Exposes the Lua view components to scripts.
#include "boot/LuaBehaviours_lua.h"

#include "binding/Context.h"
#include "boot/MainLuaBehaviour.h"
#include "boot/MyLuaBehaviour.h"
#include "engine/core/GameObject.h"
#include "lua/Binding.h"

void RegisterLuaBehavioursLua(lua_State* L) {
  // The only one of the three with a constructor: scripts can build injections, but no constructor
  // is offered for the components.
  lua::Class<MyInjection>(L, "MyInjection")
      .Constructor<>()
      .Field("name", &MyInjection::name)
      .Field("value", &MyInjection::value);

  // HandleEscape is the native return-button probe. Update does not call it; it calls the script's
  // own handleEscape function, which can reach the probe through self.
  lua::Class<MainLuaBehaviour>(L, "MainLuaBehaviour")
      .Base<engine::Behaviour>()
      .Field("luaView", &MainLuaBehaviour::luaView)
      .Field("injections", &MainLuaBehaviour::injections)
      .Method("HandleEscape", &MainLuaBehaviour::HandleEscape);

  lua::Class<MyLuaBehaviour>(L, "MyLuaBehaviour")
      .Base<engine::Behaviour>()
      .Field("luaView", &MyLuaBehaviour::luaView)
      .Field("luaVM", &MyLuaBehaviour::luaVM)
      .Field("injections", &MyLuaBehaviour::injections)
      .Field("context", &MyLuaBehaviour::context)
      .Method("Attach", &MyLuaBehaviour::Attach);
}
