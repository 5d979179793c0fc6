// Script bindings of the palette: Host.MyUtils.ColorManager, Host.MyUtils.GradientPresets and the
// gradient value they hand out, Host.Engine.Gradient.
#pragma once

struct lua_State;

namespace MyUtils {
// Registers them with one machine (after the engine's types); add it with lua::Vm::AddRegistration.
void RegisterColorManagerLua(lua_State* L);
}  // namespace MyUtils
