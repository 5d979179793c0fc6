// Script bindings of the gradient mesh effect: Host.MyUtils.MyGradient, Host.MyUtils.GradientType and
// Host.MyUtils.GradientBlend.
#pragma once

struct lua_State;

// Registers them with one machine, after the engine's and the palette's bindings; add it with
// lua::Vm::AddRegistration.
void RegisterMyGradientLua(lua_State* L);
