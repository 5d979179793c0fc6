// Script bindings of the immediate-mode GUI under Host.Engine: GUI, GUILayout, GUILayoutOption,
// GUIStyle, GUIStyleState, GUIContent, GUISkin, RectOffset, Event, EventType, TextClipping and
// GUIUtility.
#pragma once

struct lua_State;

namespace engine {
// Add with lua::Vm::AddRegistration after the UI toolkit's registrations.
void RegisterGUILua(lua_State* L);
}  // namespace engine
