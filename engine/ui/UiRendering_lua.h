// Script bindings of the UI's rendering data: graphics' materials, the canvas's additional shader
// channels and the image's alpha hit test.
#pragma once

struct lua_State;

namespace engine {

// Add with lua::Vm::AddRegistration after the UI's and the renderers' registrations: it extends
// Engine.UI.Graphic, Engine.UI.Image and Engine.Canvas.
void RegisterUiRenderingLua(lua_State* L);

}  // namespace engine
