// The GUI pass of a frame: after layout, OnGUI runs once per GUI event of the frame, each preceded
// by a layout event: a move or drag, presses and releases, the wheel and keys as the synthetic
// pointer and keyboard (engine/ui Input) left them this frame, then the repaint that collects the
// frame's draw commands.
#pragma once

#include <functional>
#include <vector>

#include "engine/imgui/Event.h"
#include "engine/imgui/GUIDrawCommand.h"

namespace engine {

class GUIPass {
 public:
  // Makes the frame loop run its OnGUI callbacks through the GUI pass; safe to call again.
  static void Install();
  // The frame's GUI events after the frame's input: runs `runOnGUI` for each (and windows after it).
  static void Run(const std::function<void()>& runOnGUI);
  // The draw commands of the last finished frame, back to front.
  static const std::vector<GUIDrawCommand>& drawCommands();
  // Forgets windows, scroll views, the held control and the last frame's commands (tests).
  static void Reset();
  // The pass is handling an event now.
  static bool running();
};

}  // namespace engine
