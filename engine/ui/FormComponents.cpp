// Type names of the form, mask and layout components, as scene documents and scripts spell them.
#include "engine/ui/FormComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

// The strings are the lookup names that scene documents carry, separate from the C++ class names:
// a class can be renamed freely, but changing a string breaks the documents that use it.
void RegisterFormComponents() {
  ComponentRegistry::Register<InputField>("InputField");
  ComponentRegistry::Register<Dropdown>("Dropdown");
  ComponentRegistry::Register<DropdownItem>("DropdownItem");
  ComponentRegistry::Register<Mask>("Mask");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  // Only the two concrete groups get a name here; their common base,
  // HorizontalOrVerticalLayoutGroup, is not registered.
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
  ComponentRegistry::Register<LayoutElement>("LayoutElement");
}

}  // namespace engine
