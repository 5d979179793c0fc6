// PickerComponents: the pickers' type names.
#include "binding/controls/PickerComponents.h"

#include "binding/controls/MyScrollBar.h"
#include "binding/controls/MySlider.h"
#include "engine/core/ComponentRegistry.h"

// Each type goes in under its own TYPE_NAME, the constant RegisterPickersLua also passes to
// lua::Class, so both registrations share one spelling.
void RegisterPickerComponents() {
  engine::ComponentRegistry::Register<MyScrollBar>(MyScrollBar::TYPE_NAME);
  engine::ComponentRegistry::Register<MySlider>(MySlider::TYPE_NAME);
}
