// Exposes the outline mesh effect to scripts. Its fields take effect at the widget's next mesh
// generation; a script that changes them marks the widget dirty itself (SetVerticesDirty).
#include "widgets/MyOutline_lua.h"

#include "engine/core/Behaviour.h"
#include "lua/Binding.h"
#include "widgets/MyOutline.h"

void RegisterMyOutlineLua(lua_State* L) {
  lua::Class<MyOutline>(L, "MyOutline")
      .Base<engine::Behaviour>()
      .Field("OutlineColor", &MyOutline::OutlineColor)
      .Field("OutlineColorId", &MyOutline::OutlineColorId)
      .Field("OutlineWidth", &MyOutline::OutlineWidth);
}
