// Turns the scene into a RenderList, in the order a player sees it drawn: first each camera, by
// depth, with the line renderers and then the camera canvases it shows; then the overlay canvases;
// the immediate-mode GUI's commands on top. Canvases, root ones and nested ones that sort on their
// own, go by sorting order (scene order among equals); inside a canvas, objects are drawn depth
// first in sibling order, an object's graphics in component order.
#pragma once

#include "engine/render/RenderList.h"

namespace engine {

class FrameCollector {
 public:
  // Fills `list` for a `width` x `height` framebuffer.
  static void Collect(RenderList& list, int width, int height);
  // The projection of overlay canvases and of the GUI: world units are framebuffer pixels.
  static Matrix4x4 PixelProjection(int width, int height);
};

}  // namespace engine
