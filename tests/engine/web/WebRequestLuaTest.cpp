// Scripts send web requests to a loopback server and wait for them in frame routines.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequest_lua.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"
#include "tests/support/HttpTestServer.h"

namespace {

class Runner : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Runner"; }
};

class WebRequestLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::MainThread::Adopt();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&engine::RegisterWebRequestLua);
    vm = std::make_unique<lua::Vm>();
    lua_State* L = vm->State();
    lua::Stack<std::shared_ptr<engine::Behaviour>>::Push(
        L, engine::GameObject::Create("host")->AddComponent<Runner>());
    lua_setglobal(L, "host");
    lua_pushstring(L, server.Url("").c_str());
    lua_setglobal(L, "base");
    Frame();
  }
  void TearDown() override {
    vm.reset();
    EngineTest::TearDown();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  // Frames until the script sets `finished`, sleeping on the network between them.
  bool RunUntilFinished() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Eval("return finished") != "true") {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      engine::WebRequest::WaitForActivity(5);
      Frame(0.01);
    }
    return true;
  }
  testsupport::HttpTestServer server{testsupport::HttpTestServer::StandardRoutes()};
  std::unique_ptr<lua::Vm> vm;
};

TEST_F(WebRequestLua, ARoutineWaitsForTheRequestAndReadsTheResponse) {
  vm->DoString(R"(
    host:StartCoroutine(function()
      local W = Host.Engine.WebRequest
      local post = W.Post(base .. '/echo', 'hello', 'text/plain')
      post:SetRequestHeader('X-Custom', 'yes')
      coroutine.yield(post:SendWebRequest())
      local missing = W.Get(base .. '/status/404')
      coroutine.yield(missing:SendWebRequest())
      got = table.concat({post.method, post.responseCode, post.text, post:GetResponseHeader('x-seen-content-type'),
                          tostring(post.result == W.Result.Success), tostring(post.isDone), post.downloadProgress,
                          missing.responseCode, tostring(missing.result == W.Result.ProtocolError), missing.error}, ' ')
      finished = true
    end)
  )");
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(Eval("return got"), "POST 200 hello text/plain true true 1.0 404 true HTTP/1.1 404 Not Found");
  EXPECT_EQ(server.Exchanges().front().Header("x-custom"), "yes");
}

TEST_F(WebRequestLua, AHeaderValueWithALineBreakRaisesALuaErrorNamingTheHeader) {
  vm->DoString(R"(
    local W = Host.Engine.WebRequest
    local request = W.Get(base .. '/echo')
    ok, message = pcall(function() request:SetRequestHeader('X-Token', 'from-server\r\nX-Evil: 1') end)
  )");
  EXPECT_EQ(Eval("return tostring(ok)"), "false");
  std::string message = Eval("return message");
  EXPECT_NE(message.find("\"X-Token\""), std::string::npos) << message;
  EXPECT_EQ(message.find("from-server"), std::string::npos) << message;
}

}  // namespace
