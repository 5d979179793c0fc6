// The layout-and-mesh pass of a frame. Elements whose layout or geometry changed register here; the
// pass (once per frame in the layout phase, or forced with Canvas::ForceUpdateCanvases) first runs
// every layout rebuild, then every graphic rebuild, so meshes are built from final rectangles.
#pragma once

#include <memory>

namespace engine {

class Component;

enum class CanvasUpdate { Layout = 0, PreRender = 1 };

// Implemented by components that rebuild in the pass (graphics, layout groups, scroll views).
class ICanvasElement {
 public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate phase) = 0;
};

class CanvasUpdateRegistry {
 public:
  // `element` must be the same object as `owner`; entries of destroyed owners are skipped.
  static void RegisterCanvasElementForLayoutRebuild(const std::shared_ptr<Component>& owner);
  static void RegisterCanvasElementForGraphicRebuild(const std::shared_ptr<Component>& owner);
  static void UnRegisterCanvasElementForRebuild(const Component* owner);
  // Runs the pass now. Elements registered during the pass are rebuilt in the same pass.
  static void PerformUpdate();
  static bool IsRebuildingLayout();
  static bool IsRebuildingGraphics();
  // Forgets every registration (tests).
  static void Reset();
};

}  // namespace engine
