// Bindings of the SDK manager. Boxed bools reach scripts as booleans and "no value" as nil, so a
// script tests them directly; errors reach them as a table of what is known about the failure.
#include "sdk/SDKManager_lua.h"

#include <stdexcept>

#include "engine/core/Errors.h"
#include "lua/Binding.h"
#include "sdk/SDKManager.h"
#include "services/AsyncErrors.h"

namespace lua {

// Converts the SDK manager's boxed values and errors between C++ and Lua, and registers SDKManager
// and its record types in a Lua state. In each Stack specialisation Get makes a C++ value for an
// argument slot, and Push leaves exactly one value on top of the stack. They stand before
// RegisterSDKManagerLua because a template must be specialised before the first use that would
// instantiate it. The registered functions are the static operations themselves, so scripts and
// host code run the same code.
template <>
struct Stack<Orlix::Base::Boxed::CrossBool> {
  // Lua's own truth rule applies: nil, false and a missing argument give false, while 0 and the
  // empty string give true.
  static Orlix::Base::Boxed::CrossBool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
  static void Push(lua_State* L, const Orlix::Base::Boxed::CrossBool& v) {
    lua_pushboolean(L, v.Value ? 1 : 0);
  }
};

template <>
struct Stack<Orlix::Base::Boxed::CrossVoid> {
  // There is nothing to read, so the slot is ignored and any argument is accepted.
  static Orlix::Base::Boxed::CrossVoid Get(lua_State*, int) { return {}; }
  static void Push(lua_State* L, const Orlix::Base::Boxed::CrossVoid&) { lua_pushnil(L); }
};

// {Message = text, and for platform failures Code, Msg, SdkCode, CodeStack}.
template <>
struct Stack<std::exception_ptr> {
  static std::exception_ptr Get(lua_State* L, int idx) {
    // luaL_tolstring accepts any value, honours __tostring and pushes the text, which
    // runtime_error then copies. An error coming back from a script is therefore text only,
    // without Code or SdkCode.
    return std::make_exception_ptr(std::runtime_error(luaL_tolstring(L, idx, nullptr)));
  }
  static void Push(lua_State* L, const std::exception_ptr& error) {
    lua_newtable(L);
    auto setString = [L](const char* key, const std::string& value) {
      // The explicit length keeps zero bytes inside the text. After the push the table sits at -2,
      // and lua_setfield pops the value, leaving the table on top again.
      lua_pushlstring(L, value.data(), value.size());
      lua_setfield(L, -2, key);
    };
    try {
      if (error) std::rethrow_exception(error);
      // Reached only for a null pointer, since a rethrow leaves the block; scripts thus find a
      // Message string in every case.
      setString("Message", "");
    } catch (const Orlix::Base::NativeEx& e) {
      setString("Message", e.what());
      setString("Msg", e.Msg);
      setString("CodeStack", e.CodeStack);
      lua_pushinteger(L, e.Code);
      lua_setfield(L, -2, "Code");
      lua_pushinteger(L, e.SdkCode);
      lua_setfield(L, -2, "SdkCode");
    } catch (...) {
      // Takes host errors of whatever type, so their tables hold Message alone; a script can tell
      // a platform failure by the presence of Code.
      setString("Message", engine::DescribeException(error));
    }
  }
};

}  // namespace lua

namespace sdk {

void RegisterSDKManagerLua(lua_State* L) {
  using namespace DiRaradidozo::OrlixSDK::Services;
  lua::Class<UserInfo>(L, "DiRaradidozo.OrlixSDK.Services.UserInfo")
      .Field("IsTourist", &UserInfo::IsTourist)
      .Field("ServiceProvider", &UserInfo::ServiceProvider)
      .Field("Token", &UserInfo::Token)
      .Field("UID", &UserInfo::UID);
  lua::Class<AdCreateResult>(L, "DiRaradidozo.OrlixSDK.Services.AdCreateResult")
      .Field("code", &AdCreateResult::code)
      .Field("msg", &AdCreateResult::msg)
      .Field("reference", &AdCreateResult::reference);

  // The functions are static members and take no self, so a script calls them with a dot, as in
  // SDKManager.GetDeviceType().
  lua::Class<SDKManager>(L, "SDKManager")
      .StaticField("init", &SDKManager::init)
      .Function("Init", &SDKManager::Init)
      .Function("InitSDK", &SDKManager::InitSDK)
      .Function("OnError", &SDKManager::OnError)
      .Function("OnSuccess", &SDKManager::OnSuccess)
      .Function("Login", &SDKManager::Login)
      .Function("Pay", &SDKManager::Pay)
      .Function("CheckUnconsumedOrder", &SDKManager::CheckUnconsumedOrder)
      .Function("ConsumeOrder", &SDKManager::ConsumeOrder)
      .Function("GetDeviceType", &SDKManager::GetDeviceType)
      .Function("GetKvDeviceId", &SDKManager::GetKvDeviceId)
      .Function("GetDeviceOs", &SDKManager::GetDeviceOs)
      .Function("GetDeviceLanguage", &SDKManager::GetDeviceLanguage)
      .Function("GetNetworkType", &SDKManager::GetNetworkType)
      .Function("GetRetailId", &SDKManager::GetRetailId)
      .Function("DoMonitor", &SDKManager::DoMonitor)
      .Function("DoAFMonitor", &SDKManager::DoAFMonitor)
      .Function("ShowFAQ", &SDKManager::ShowFAQ)
      .Function("BindAcount", &SDKManager::BindAcount)
      .Function("GetBindList", &SDKManager::GetBindList)
      .Function("CreateAd", &SDKManager::CreateAd)
      .Function("DestoryAd", &SDKManager::DestoryAd)
      .Function("GetAdStatus", &SDKManager::GetAdStatus)
      .Function("ShowAd", &SDKManager::ShowAd)
      .Function("DownloadObb", &SDKManager::DownloadObb)
      .Function("IsObbExist", &SDKManager::IsObbExist)
      .Function("Relaunch", &SDKManager::Relaunch);
}

}  // namespace sdk
