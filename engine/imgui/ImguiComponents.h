// Makes the immediate-mode GUI's component types buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers GUISkin and puts the immediate-mode GUI into the frame loop's GUI pass (GUIPass::Install);
// safe to call more than once.
void RegisterImguiComponents();

}  // namespace engine
