// Script bindings of Net. Callbacks are Lua functions of (data, status); data is nil where the
// response could not be decrypted. While a script's callback may still be called, a pending token
// keeps the script runner's frame loop going.
#include "net/Net_lua.h"

#include <memory>

#include "lua/Binding.h"
#include "lua/Pending.h"
#include "net/Net.h"

namespace {

// The callback holds the token: it ends when Net drops the callback (after a request's one call,
// or when a connection has ended).
Net::Callback Pending(Net::Callback callBack) {
  auto token = std::make_shared<lua::Pending::Token>();
  return [callBack = std::move(callBack), token](std::optional<std::string> data, std::string status) {
    if (callBack) callBack(std::move(data), std::move(status));
  };
}

}  // namespace

void RegisterNetLua(lua_State* L) {
  // Needs the engine's objects registered first (engine::RegisterObjectsLua), for the Behaviour base.
  lua::Class<Net>(L, "Net")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &Net::Instance)
      .Method("Request",
              [](Net& net, const std::string& url, const std::string& jsonPostData, Net::Callback callBack) {
                net.Request(url, jsonPostData, Pending(std::move(callBack)));
              })
      .Method("SetKey", &Net::SetKey)
      .Method("NewWebSocket",
              [](Net& net, const std::string& url, const std::map<std::string, std::string>& data,
                 Net::Callback callBack) { net.NewWebSocket(url, data, Pending(std::move(callBack))); })
      .Method("WebSocketSend", &Net::WebSocketSend)
      .Field("NetGroup", &Net::NetGroup);
}
