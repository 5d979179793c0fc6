// Script bindings of the avatar: Host.MySpine, Host.SkinObj, Host.SkinManager and
// Host.MyUtils.AttachmentManager.
#pragma once

struct lua_State;

// Registers them with one machine, after the skeleton runtime's bindings; add it with
// lua::Vm::AddRegistration.
void RegisterAvatarLua(lua_State* L);
