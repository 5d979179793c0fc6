// Exposes the quantity pickers to view scripts.
#include "binding/controls/Pickers_lua.h"

#include "binding/controls/MyScrollBar.h"
#include "binding/controls/MySlider.h"
#include "lua/Binding.h"

// The quoted names are what view scripts spell, so renaming a C++ member leaves scripts working
// only while its string here stays the same.
void RegisterPickersLua(lua_State* L) {
  // Fields are bound as member pointers: a script assignment writes the member itself and runs no
  // picker code on the way.
  lua::Class<MyScrollBar>(L, MyScrollBar::TYPE_NAME)
      .Base<engine::Behaviour>()
      .Field("point", &MyScrollBar::point)
      .Field("slidingArea", &MyScrollBar::slidingArea)
      .Field("valueText", &MyScrollBar::valueText)
      .Field("output", &MyScrollBar::output)
      .Field("totalValue", &MyScrollBar::totalValue)
      .Field("curValue", &MyScrollBar::curValue)
      .Method("UpdateNum", &MyScrollBar::UpdateNum);
  lua::Class<MySlider>(L, MySlider::TYPE_NAME)
      .Base<engine::Behaviour>()
      .Field("slider", &MySlider::slider)
      .Field("text", &MySlider::text)
      .Field("output", &MySlider::output)
      .Method("UpdateValue", &MySlider::UpdateValue)
      .Method("SetValue", &MySlider::SetValue);
}
