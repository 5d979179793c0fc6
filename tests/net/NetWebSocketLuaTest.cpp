// A script opening a WebSocket through Host.Net: the handshake table from Lua, pieces and the
// ending error reaching the Lua function on the main thread.
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "lua/Binding.h"
#include "lua/Pending.h"
#include "lua/Vm.h"
#include "net/Net.h"
#include "net/Net_lua.h"
#include "support/EngineCoreLua.h"
#include "tests/support/PollUntil.h"
#include "tests/support/WebSocketTestServer.h"

namespace {

// Takes a Lua script through one whole connection and checks what its callback was given. The
// script moves itself along: "ready" makes it ask for 2500 bytes, and the last piece, 452 bytes
// long, makes it ask to be dropped. Each call is kept in the global table got as status and byte
// length, which the C++ side polls and then joins into one text.
TEST(NetWebSocketLua, AScriptConnectsSendsAndSeesTheEnd) {
  engine::MainThread::Adopt();
  lua::Vm vm;
  testsupport::RegisterEngineCoreLua(vm.State());
  RegisterNetLua(vm.State());
  auto net = std::make_shared<Net>();
  testsupport::WebSocketServerOptions options;
  options.requiredHeaders = {{"AppId", "1"}, {"ServerId", "2"}, {"Token", "t"}};
  options.onOpen = {"ready"};
  testsupport::WebSocketTestServer server(options);

  vm.DoString(R"(
    got = {}
    Host.Net.Instance:NewWebSocket(")" +
              server.Url("/") + R"(", {AppId = "1", ServerId = "2", Token = "t"},
      function(data, status)
        got[#got + 1] = status .. ":" .. #data
        if data == "ready" then Host.Net.Instance:WebSocketSend("send:2500") end
        if #data == 452 then Host.Net.Instance:WebSocketSend("drop") end
      end)
  )");
  auto count = [&] {
    auto r = vm.DoString("return #got");
    r.at(0).Push(vm.State());
    int n = static_cast<int>(lua_tointeger(vm.State(), -1));
    lua_pop(vm.State(), 1);
    return n;
  };
  // Five calls make the whole run: "ready", the pieces of 1024, 1024 and 452 bytes, and the ending
  // error.
  ASSERT_TRUE(testsupport::PollUntil([&] { return count() >= 5; }));
  auto all = vm.DoString("return table.concat(got, ',')");
  all.at(0).Push(vm.State());
  std::string text = lua_tostring(vm.State(), -1);
  lua_pop(vm.State(), 1);
  // Split at the last comma, because the number after "error:" depends on the wording of the
  // message.
  EXPECT_EQ(text.substr(0, text.rfind(',')), "success:5,success:1024,success:1024,success:452");
  EXPECT_EQ(text.substr(text.rfind(',') + 1, 6), "error:");
  // The ended connection no longer keeps a script runner waiting.
  EXPECT_TRUE(testsupport::PollUntil([] { return lua::Pending::Active() == 0; }));
}

}  // namespace
