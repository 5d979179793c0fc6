// Script bindings of the UI's tween shortcuts (Host.Engine.Tweens.Color and Fade, graphic:TweenColor,
// graphic:TweenFade, group:TweenFade) and of the tween animation component (Host.Engine.TweenAnimation).
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the tween and UI registrations.
void RegisterUiTweensLua(lua_State* L);
}  // namespace engine
