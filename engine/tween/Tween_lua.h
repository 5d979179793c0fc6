// Script bindings of the tween runner under Host.Engine (Tween, Ease, Tweens).
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the engine's registrations.
void RegisterTweenLua(lua_State* L);
}  // namespace engine
