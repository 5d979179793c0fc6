// Type names of the immediate-mode GUI's components, and its place in the frame loop.
#include "engine/imgui/ImguiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/imgui/GUIPass.h"
#include "engine/imgui/GUISkin.h"

namespace engine {

void RegisterImguiComponents() {
  ComponentRegistry::Register<GUISkin>("GUISkin");
  GUIPass::Install();
}

}  // namespace engine
