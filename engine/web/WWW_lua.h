// Script binding of the legacy web fetch, Host.Engine.WWW and Host.Engine.WWWForm.
#pragma once

struct lua_State;

namespace engine {

// Add with lua::Vm::AddRegistration after the web request's registration.
void RegisterWWWLua(lua_State* L);

}  // namespace engine
