// Script bindings of the chat list's adapters: Host.ChatLoopListAdapter, Host.ChatHistroyDataAdapter,
// Host.ChatEventAdapter and Host.EmojiTextAdapter.
#pragma once

struct lua_State;

// Add with lua::Vm::AddRegistration after the list adapters' registrations.
void RegisterChatLua(lua_State* L);
