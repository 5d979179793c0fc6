// Script bindings of the value and event adapters: Host.Morvel.<Adapter> with its authored fields,
// `Value` (write only), `OnValueChange` and `OnAction`; Host.Morvel.WexelAdapter.ViewBinding and its
// records; Host.AnmationJump and Host.HostMessage.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the binding layer's registrations.
void RegisterAdaptersLua(lua_State* L);
