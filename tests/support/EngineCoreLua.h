// The engine core's script bindings (Host.Engine maths, routines, objects, services, device), in the
// order the shell's module table applies them, for suites that build a machine without the shell.
#pragma once

#include "engine/core/Device_lua.h"
#include "engine/core/Math_lua.h"
#include "engine/core/Objects_lua.h"
#include "engine/core/Routine_lua.h"
#include "engine/core/Services_lua.h"
#include "lua/Vm.h"

namespace testsupport {

inline constexpr lua::Vm::Registration ENGINE_CORE_LUA[] = {
    &engine::RegisterMathLua,     &engine::RegisterRoutineLua, &engine::RegisterObjectsLua,
    &engine::RegisterServicesLua, &engine::RegisterDeviceLua,
};

// Adds them for every machine made afterwards.
inline void AddEngineCoreLua() {
  for (auto registration : ENGINE_CORE_LUA)
    lua::Vm::AddRegistration(registration);
}

// Registers them with one machine.
inline void RegisterEngineCoreLua(lua_State* L) {
  for (auto registration : ENGINE_CORE_LUA)
    registration(L);
}

}  // namespace testsupport
