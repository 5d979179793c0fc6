// Scripts reach Net through Host.Net: a request made from Lua against a loopback server, through
// the machine, with its two-string callback.
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "lua/Binding.h"
#include "lua/Pending.h"
#include "lua/Vm.h"
#include "net/Net.h"
#include "net/Net_lua.h"
#include "support/EngineCoreLua.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PollUntil.h"

namespace {

using testsupport::HttpTestServer;

// Members are destroyed in reverse order: the server first, then this fixture's hold on Net, and
// the machine last, so script callbacks that Net still keeps can be released while their machine
// exists.
class NetLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    testsupport::RegisterEngineCoreLua(vm.State());
    RegisterNetLua(vm.State());
  }

  // Reads the result as text, so a number such as #results compares as "2". Expressions that may
  // give nil or a boolean are wrapped in tostring by the callers.
  std::string Eval(const std::string& expression) {
    auto results = vm.DoString("return " + expression);
    results.at(0).Push(vm.State());
    std::string value = lua::Stack<std::string>::Get(vm.State(), -1);
    lua_pop(vm.State(), 1);
    return value;
  }

  lua::Vm vm;
  std::shared_ptr<Net> net = std::make_shared<Net>();
  // The fifteen-character key with its line feed already added, which is the form SetKey stores
  // when a script passes the fifteen characters alone.
  HttpTestServer server{HttpTestServer::StandardRoutes("0123456789abcde\n")};
};

TEST_F(NetLuaTest, AScriptRequestCallsItsFunctionWithDataAndStatus) {
  vm.DoString(R"(
    results = {}
    local net = Host.Net.Instance
    net:Request(")" +
              server.Url("/echo") + R"(", '{"hi":1}', function(data, status)
      results[#results + 1] = status .. "|" .. tostring(data)
    end)
    net:Request(")" +
              server.Url("/status/404") + R"(", '{}', function(data, status)
      results[#results + 1] = status .. "|" .. tostring(data)
    end)
  )");
  // The script runner keeps going while a script's request may still call back.
  EXPECT_EQ(lua::Pending::Active(), 2);
  // Each Eval is a separate run of the machine between polls, so it sees the results table grow as
  // callbacks arrive.
  ASSERT_TRUE(testsupport::PollUntil([&] { return Eval("#results") == "2"; }));
  ASSERT_TRUE(testsupport::PollUntil([&] { return lua::Pending::Active() == 0; }));
  // The two replies may arrive in either order, so they are joined and searched instead of being
  // compared by index.
  std::string both = Eval("results[1] .. ' / ' .. results[2]");
  EXPECT_NE(both.find("success|{\"hi\":1}"), std::string::npos) << both;
  EXPECT_NE(both.find("error|HTTP/1.1 404 Not Found"), std::string::npos) << both;
}

TEST_F(NetLuaTest, AnEncryptedRequestAndAnUndecryptableResponseAsScriptsSeeThem) {
  vm.DoString(R"(
    local net = Host.Net.Instance
    net:SetKey("0123456789abcde")
    net:Request(")" +
              server.Url("/encrypted") + R"(", '{"n":2}', function(data, status)
      first = status .. "|" .. tostring(data)
    end)
    net:Request(")" +
              server.Url("/status/200") + R"(", '{}', function(data, status)
      second = status .. "|" .. tostring(data)
    end)
  )");
  // Both globals are nil until their callbacks run. Each callback stores a joined string, so even
  // the reply without data makes its global non-nil and ends the wait.
  ASSERT_TRUE(
      testsupport::PollUntil([&] { return Eval("tostring(first ~= nil and second ~= nil)") == "true"; }));
  EXPECT_EQ(Eval("first"), "success|reply:{\"n\":2}");
  // The request itself succeeded with status 200; only its body could not be decrypted. The script
  // therefore sees "success" with nil as data.
  EXPECT_EQ(Eval("second"), "success|nil");
  EXPECT_EQ(net->key(), "0123456789abcde\n");
}

TEST_F(NetLuaTest, TheInstanceIsTheComponentWithItsSceneReference) {
  EXPECT_EQ(Eval("tostring(Host.Net.Instance == Host.Net.Instance)"), "true");
  // The fixture assigns no NetGroup, and an unset reference must read as nil in a script.
  EXPECT_EQ(Eval("tostring(Host.Net.Instance.NetGroup)"), "nil");
  EXPECT_EQ(Eval("tostring(Host.Net.Instance.enabled)"), "true");
}

TEST_F(NetLuaTest, AFailingScriptCallbackIsLoggedAndOtherResultsStillArrive) {
  vm.DoString(R"(
    local net = Host.Net.Instance
    net:Request(")" +
              server.Url("/echo") + R"(", 'a', function() error("boom") end)
    net:Request(")" +
              server.Url("/echo") + R"(", 'b', function(data) after = data end)
  )");
  // The poll ends once the second request's function has stored its echoed body, so an error
  // raised by the first function must not stop later deliveries. Until then tostring(after) reads
  // "nil".
  ASSERT_TRUE(testsupport::PollUntil([&] { return Eval("tostring(after)") == "b"; }));
}

}  // namespace
