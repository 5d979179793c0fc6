// Script bindings of the UI controls (slider, scroll bar, scroll view, toggle, toggle group) under
// Host.Engine.UI.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after RegisterUiLua (the controls derive from its Selectable).
void RegisterControlsLua(lua_State* L);
}  // namespace engine
