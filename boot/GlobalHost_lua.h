// Script bindings of the global host: Host._G with its statics, InitLangs, IsNull, MyLoader and the
// coordinate utilities.
#pragma once

struct lua_State;

// Registers Host._G with one machine; add it with lua::Vm::AddRegistration.
void RegisterGlobalHostLua(lua_State* L);
