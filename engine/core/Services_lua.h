// Script bindings of the process services under Host.Engine: Time, Debug, Application, Screen and
// SleepTimeout.
#pragma once

struct lua_State;

namespace engine {

// Registers the services with one machine; add it with lua::Vm::AddRegistration.
void RegisterServicesLua(lua_State* L);

}  // namespace engine
