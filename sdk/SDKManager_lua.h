// Script access to the SDK manager: Host.SDKManager with every operation under its own name, Lua
// functions as success and error actions, records as host objects with their field names.
#pragma once

struct lua_State;

namespace sdk {
// Registers Host.SDKManager and the records it hands to scripts in L's machine.
void RegisterSDKManagerLua(lua_State* L);
}  // namespace sdk
