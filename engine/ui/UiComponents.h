// Makes the UI components buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers Canvas, Graphic, Image, Selectable, Button, EventSystem, GraphicRaycaster and
// StandaloneInputModule; safe to call more than once.
void RegisterUiComponents();

}  // namespace engine
