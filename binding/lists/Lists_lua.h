// Script bindings of the list adapters: Host.ListAdapter, Host.LoopListAdapterV2,
// Host.ScrollListAdapter, Host.ScrollListStateAdapter and Host.ScrollBarAdapter.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the binding layer's registrations.
void RegisterListsLua(lua_State* L);
