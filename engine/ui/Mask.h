// Masks its children by the shape of the graphic on its object: pointer hits outside that shape do
// not reach the children (or the mask's own graphic), and the renderer draws the children through a
// stencil the mask graphic writes. The shape is the graphic's built mesh, so a filled or sliced image
// masks exactly what it draws; before its first build the graphic's rectangle stands in. With
// showMaskGraphic off the mask graphic writes the stencil but no colour.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Mask : public Behaviour, public ICanvasRaycastFilter {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool value);
  // The graphic on the same object, or null (a mask without one masks nothing).
  std::shared_ptr<Graphic> graphic() const;
  // Enabled on an active object with an enabled graphic.
  bool MaskEnabled() const;
  // Whether a screen point is inside the mask graphic's shape.
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  // How the renderer draws a graphic with the stencil: inside `depth` enabled masks (its own object's
  // not counted; it is drawn where the stencil holds that many), writing one more level when it is a
  // mask's graphic, with or without colour.
  struct StencilState {
    int depth = 0;
    bool writesStencil = false;
    bool drawsColor = true;
  };
  static StencilState StencilFor(const Graphic& graphic);

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MarkGraphics();
  bool showMaskGraphic_ = true;
};

}  // namespace engine
