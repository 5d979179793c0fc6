// The script class of a UI event with one argument, shared by every control that has one.
#pragma once

#include "lua/Binding.h"

namespace engine {

// Listeners are keyed by their Lua function so that RemoveListener(fn) finds the one AddListener(fn)
// added; each gets the event's value.
template <typename Event, typename V>
void BindUIEventLua(lua_State* L, const char* scriptName) {
  lua::Class<Event>(L, scriptName)
      .ByReference()
      .Method("AddListener",
              [](Event& event, lua_State* state, lua::Value fn) {
                if (fn.Type() != LUA_TFUNCTION) throw lua::ArgError("AddListener takes a function");
                event.AddListener([fn](V value) { lua::Call(fn, value); }, lua_topointer(state, 2));
              })
      .Method("RemoveListener", [](Event& event, lua_State* state,
                                   lua::Value) { event.RemoveListenerByKey(lua_topointer(state, 2)); })
      .Method("RemoveAllListeners", &Event::RemoveAllListeners)
      .Method("GetListenerCount", &Event::GetListenerCount)
      .Method("Invoke", [](Event& event, V value) { event.Invoke(value); });
}

}  // namespace engine
