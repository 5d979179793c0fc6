// Script bindings of Net. Callbacks are Lua functions of (data, status); data is nil where the
// response could not be decrypted.
#include "net/Net_lua.h"

#include "lua/Binding.h"
#include "net/Net.h"

void RegisterNetLua(lua_State* L) {
  // Needs the engine's types registered first (lua::RegisterEngineLua), for the Behaviour base.
  lua::Class<Net>(L, "Net")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &Net::Instance)
      .Method("Request", &Net::Request)
      .Method("SetKey", &Net::SetKey)
      .Method("NewWebSocket", &Net::NewWebSocket)
      .Method("WebSocketSend", &Net::WebSocketSend)
      .Field("NetGroup", &Net::NetGroup);
}
