// Script bindings of the binding layer: Host.Morvel.AdapterBase, RawAdapterBase, Context,
// HostModule, Host.Morvel.WexelAdapter.Collector and Host.ContextManager.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the engine's registrations.
void RegisterBindingLua(lua_State* L);
