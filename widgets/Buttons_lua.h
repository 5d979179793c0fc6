// Script bindings of the button, tab and pointer components and of the scrambling file stream:
// Host.MyTabPannel, Host.MyTabPannelNew, Host.MyButton, Host.MyEvent, Host.BtnEvent,
// Host.ButtonEventWithAudio, Host.ImageAlphaClick, Host.MyFitter, Host.LookAtCameraYRotationOnly,
// Host.MyStream, Host.FileMode, Host.FileAccess and Host.FileShare.
#pragma once

struct lua_State;

// Registers them with one machine, after the engine's bindings; add it with lua::Vm::AddRegistration.
void RegisterButtonsLua(lua_State* L);
