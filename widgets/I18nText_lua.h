// Script bindings of the game's text widget and the gradient mesh effect: Host.I18nText,
// Host.MyUtils.MyGradient, Host.MyUtils.GradientType and Host.MyUtils.GradientBlend.
#pragma once

struct lua_State;

// Registers them with one machine, after the UI toolkit's and the palette's bindings; add it with
// lua::Vm::AddRegistration.
void RegisterTextWidgetsLua(lua_State* L);
