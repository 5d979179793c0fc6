// Finds the layout root of a changed rectangle and lays its tree out. The root is the topmost of an
// unbroken chain of parents with layout groups; marking any rectangle in that chain registers the
// root once with the frame's layout pass (engine/ui/CanvasUpdateRegistry.h).
#pragma once

#include <memory>

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  // Asks for the layout around `rect` to be redone in the next layout pass (or the running one).
  static void MarkLayoutForRebuild(const std::shared_ptr<RectTransform>& rect);
  // Lays out the tree under `rect` now: its controllers and those of its descendants.
  static void ForceRebuildLayoutImmediate(const std::shared_ptr<RectTransform>& rect);
};

}  // namespace engine
