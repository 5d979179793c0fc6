// Scripts fetching from a loopback server: a Lua machine with the engine's core and both web
// fetches, a behaviour named `host` whose routines the scripts start, and `base`, the server's
// address. RunUntilFinished runs frames until the script sets `finished`.
#pragma once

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

class WebScriptTest : public EngineTest {
 protected:
  class Runner : public engine::Behaviour {
   public:
    std::string TypeName() const override { return "Runner"; }
  };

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
  // Frames until the script sets `finished`, waiting on the network between them; false after a
  // minute of nothing (a hung transfer, not a slow one).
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
