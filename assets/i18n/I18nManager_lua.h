// Script bindings of the translation tables (Host.I18nManager) and the font table
// (Host.MyUtils.FontManager).
#pragma once

struct lua_State;

// Registers both with one machine; add it with lua::Vm::AddRegistration.
void RegisterI18nManagerLua(lua_State* L);
