// Script bindings of the game's text widget: Host.I18nText.
#pragma once

struct lua_State;

// Registers it with one machine, after the UI toolkit's bindings; add it with lua::Vm::AddRegistration.
void RegisterI18nTextLua(lua_State* L);
