// Script bindings of the device facts and the preferences store under Host.Engine: SystemInfo,
// DeviceType and PlayerPrefs.
#pragma once

struct lua_State;

namespace engine {

// Registers them with one machine; add it with lua::Vm::AddRegistration.
void RegisterDeviceLua(lua_State* L);

}  // namespace engine
