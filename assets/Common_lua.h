// Script bindings of the game's small utilities, the patch list and the script cipher:
// Host.MyUtils.Common, Host.MyUtils.Patch, Host.MyUtils.ABObj and Host.MyUtils.MySecurity.
#pragma once

struct lua_State;

namespace MyUtils {

// Registers the types with one machine; add it with lua::Vm::AddRegistration.
void RegisterCommonLua(lua_State* L);

}  // namespace MyUtils
