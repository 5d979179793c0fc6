// Script bindings of the palette: Host.MyUtils.ColorManager and Host.MyUtils.GradientPresets.
#pragma once

struct lua_State;

namespace MyUtils {
// Registers them with one machine (after the engine's types); add it with lua::Vm::AddRegistration.
void RegisterPaletteLua(lua_State* L);
}  // namespace MyUtils
