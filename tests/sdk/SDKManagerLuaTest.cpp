// Host.SDKManager from scripts: operations by their own names, Lua functions as the actions, records
// and boxed answers in script form.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/core/Application.h"
#include "lua/Error.h"
#include "lua/Vm.h"
#include "sdk/SDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManager_lua.h"
#include "services/ServicesJvmFixture.h"

namespace {
using namespace services_test;

// Drives the SDK manager the way a script would: Lua code runs in the fixture's VM, leaves its
// outcome in the globals result and done, and C++ compares that text. SetUp installs the service
// manager and registers the Host.SDKManager functions before a test body runs any script.
// Asynchronous cases go through RunUntilDone, which pumps frames until the script's callback sets
// done; synchronous ones read Global straight after DoString. Turning outcomes into text lets one
// table cover records, booleans, nil and errors.
class SdkManagerFromLua : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureDesktop();
    SDK::SetServiceManager(Bridge().manager);
    sdk::RegisterSDKManagerLua(vm.State());
  }
  // Runs `code`, then pumps frames until the script sets the global `done`; returns the global `result`.
  std::string RunUntilDone(const std::string& code) {
    vm.DoString(code);
    EXPECT_TRUE(PumpUntil([&] { return Global("done") == "true"; })) << code;
    return Global("result");
  }
  // An unset global reads as "nil" and a boolean as "true" or "false", which is why RunUntilDone
  // can compare done with the text "true".
  std::string Global(const char* name) {
    lua_State* L = vm.State();
    lua_getglobal(L, name);
    std::string text = luaL_tolstring(L, -1, nullptr);
    // luaL_tolstring pushes the text on top of the value lua_getglobal fetched, so two slots must
    // go to keep the stack balanced. The text is copied into a std::string first, because Lua may
    // collect its own copy once it is popped.
    lua_pop(L, 2);
    return text;
  }
  lua::Vm vm;
};

TEST_F(SdkManagerFromLua, AsyncOperationsCallTheScriptsFunctions) {
  struct Case {
    const char* name;
    const char* code;
    const char* result;
  };
  const Case cases[] = {
      {"login gives the user record",
       "Host.SDKManager.Login('', function(u) result = tostring(u.IsTourist) .. ':' .. type(u.UID); done = "
       "true end)",
       "true:string"},
      {"an unconsumed order is a boolean",
       "Host.SDKManager.CheckUnconsumedOrder('none', 'desktop', function(b) result = type(b) .. ':' .. "
       "tostring(b); "
       "done = true end)",
       "boolean:false"},
      {"the bound platforms are a JSON text",
       "Host.SDKManager.BindAcount('line', function(v) Host.SDKManager.GetBindList(function(list) result = "
       "tostring(v) .. ' ' .. list; done = true end) end)",
       "nil [\"line\"]"},
      {"a platform error reaches the error function",
       "Host.SDKManager.ConsumeOrder('none', 'desktop', nil, function(e) result = e.Code .. ':' .. e.Msg; "
       "done = "
       "true end)",
       "3:no unconsumed order for product none"},
      {"an advertisement record",
       "Host.SDKManager.CreateAd('banner', 'admob', function(ad) result = ad.code .. ':' .. "
       "tostring(Host.SDKManager.GetAdStatus('admob', ad.reference)); done = true end)",
       "-1:true"},
  };
  for (const Case& c : cases) {
    // The cases share one VM. Without this reset the previous case's done would end the wait at
    // once and its old result would be compared.
    vm.DoString("done = false; result = nil");
    EXPECT_EQ(RunUntilDone(c.code), c.result) << c.name;
  }
}

TEST_F(SdkManagerFromLua, ABadOrderIsAScriptErrorNamingTheKey) {
  try {
    // This order has a type but no productId. The error has to cross the Lua call and leave
    // DoString as lua::Error with the quoted key still in its message.
    vm.DoString("Host.SDKManager.Pay('{\"type\":\"x\"}', 'p', function() end, function() end)");
    ADD_FAILURE() << "no error";
  } catch (const lua::Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"productId\""), std::string::npos) << e.what();
  }
}

TEST_F(SdkManagerFromLua, SynchronousOperationsAnswerDirectly) {
  engine::Application::SetSystemLanguage("English");
  vm.DoString(
      "result = Host.SDKManager.GetDeviceLanguage() .. ':' .. Host.SDKManager.GetDeviceOs() .. ':' .. "
      "tostring(Host.SDKManager.IsObbExist(0)) .. ':' .. tostring(Host.SDKManager.init)");
  // The last part shows init to be a plain value in the script table: a function would print as
  // "function: ..." instead of "false".
  EXPECT_EQ(Global("result"), "English:Linux:true:false");
}

}  // namespace
