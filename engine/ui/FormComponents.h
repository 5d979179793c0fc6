// Makes the form widgets (input field, drop-down), the masks and the layout components buildable
// from scene documents by type name.
#pragma once

namespace engine {

// Registers InputField, Dropdown, DropdownItem, Mask, RectMask2D, HorizontalLayoutGroup,
// VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter and LayoutElement; safe to call more than
// once.
void RegisterFormComponents();

}  // namespace engine
