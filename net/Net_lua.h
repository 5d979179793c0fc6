// Script exposure of the network component: Host.Net with `Instance`, `Request`, `SetKey`,
// `NewWebSocket` and `WebSocketSend`.
#pragma once

struct lua_State;

// Registers Host.Net with one machine; add it with lua::Vm::AddRegistration.
void RegisterNetLua(lua_State* L);
