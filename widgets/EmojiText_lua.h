// Script bindings of the emoji text widget: Host.EmojiText.
#pragma once

struct lua_State;

// Registers it with one machine, after the engine's UI bindings; add it with
// lua::Vm::AddRegistration.
void RegisterEmojiTextLua(lua_State* L);
