// Script bindings of the form widgets, masks and layout components under Host.Engine.UI.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after RegisterUiLua (the bases it names are bound there).
void RegisterFormsLua(lua_State* L);
}  // namespace engine
