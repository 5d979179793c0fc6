// Script bindings of the tween library under Host.Engine: the tween types, the library's table
// Host.Engine.Tweens (making tweens, operations by target or id, settings, shortcuts), the ease
// factory and the enumerations; transforms get their shortcut methods (transform:TweenMove, ...).
#pragma once

#include <memory>
#include <vector>

struct lua_State;

namespace engine {

class Object;

// The class standing for Host.Engine.Tweens; bindings of later folders add their shortcuts to it.
struct TweensLuaTable {};

// What a script's target means to the library: the object itself and, for a scene object, its
// transform too (the transform shortcuts name the transform).
std::vector<const Object*> TweenTargetsOf(const std::shared_ptr<Object>& target);

// Add with lua::Vm::AddRegistration after the engine's registrations.
void RegisterTweenLua(lua_State* L);

}  // namespace engine
