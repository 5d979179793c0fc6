// Script binding of the script-asset cipher: Host.MyUtils.MySecurity.
#pragma once

struct lua_State;

namespace MyUtils {

// Registers MySecurity with one machine; add it with lua::Vm::AddRegistration.
void RegisterMySecurityLua(lua_State* L);

}  // namespace MyUtils
