// Scripts use the legacy web fetch against a loopback server: it starts when made, a frame routine
// waits for it, and its text, bytes, error and progress read as older scripts expect.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/web/WWW_lua.h"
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

class WWWLua : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::MainThread::Adopt();
    vm = std::make_unique<lua::Vm>();
    lua_State* L = vm->State();
    testsupport::RegisterEngineCoreLua(L);
    engine::RegisterWebRequestLua(L);
    engine::RegisterWWWLua(L);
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

TEST_F(WWWLua, ARoutineWaitsForEachFormOfFetch) {
  vm->DoString(R"(
    host:StartCoroutine(function()
      local E = Host.Engine
      local get = E.WWW(base .. '/bytes/5')
      startedDone = get.isDone
      coroutine.yield(get)
      local form = E.WWWForm()
      form:AddField('name', 'two words')
      form:AddField('level', 7)
      local posted = E.WWW(base .. '/echo', form)
      local raw = E.WWW(base .. '/echo', 'a\0b', {['Content-Type'] = 'application/octet-stream', ['X-Extra'] = 'on'})
      local missing = E.WWW(base .. '/status/404')
      coroutine.yield(posted)
      coroutine.yield(raw)
      coroutine.yield(missing)
      got = table.concat({get.text, tostring(get.error), get.progress, tostring(get.isDone),
                          posted.text, posted:GetResponseHeader('x-seen-content-type'),
                          #raw.bytes, raw:GetResponseHeader('x-seen-content-type'),
                          missing.responseCode, missing.error, missing.text}, '|')
      finished = true
    end)
  )");
  EXPECT_EQ(Eval("return startedDone"), "false");
  ASSERT_TRUE(RunUntilFinished());
  EXPECT_EQ(Eval("return got"),
            "xxxxx|nil|1.0|true|name=two%20words&level=7|application/x-www-form-urlencoded|3|"
            "application/octet-stream|404|HTTP/1.1 404 Not Found|status 404");
  bool sawExtra = false;
  for (const auto& exchange : server.Exchanges())
    sawExtra = sawExtra || exchange.Header("x-extra") == "on";
  EXPECT_TRUE(sawExtra);
}

TEST_F(WWWLua, DisposeAbortsAndLaterReadsAreErrors) {
  vm->DoString(R"(
    local fetch = Host.Engine.WWW(base .. '/stall')
    fetch:Dispose()
    fetch:Dispose()
    doneAfterDispose = fetch.isDone
    local ok, message = pcall(function() return fetch.text end)
    readError = message
  )");
  EXPECT_EQ(Eval("return doneAfterDispose"), "true");
  EXPECT_NE(Eval("return readError").find("has been disposed"), std::string::npos)
      << Eval("return readError");
  EXPECT_EQ(engine::WebRequest::InFlight(), 0);
}

}  // namespace
