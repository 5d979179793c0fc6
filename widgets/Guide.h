// The hole of a guided step's mask. The mask is an image drawn with the "UI/Default_Mask" shader
// over the whole screen; Show() centres its hole on the target widget, round or rectangular, and the
// hole then closes in on the target over the next frames. Taps on the mask are sorted out by the
// EventPermeate beside it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Material;
}  // namespace engine

class Guide : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "Guide";
  std::string TypeName() const override { return TYPE_NAME; }

  // The shader the mask material is made from, and the properties the hole is described with.
  static constexpr const char* MASK_SHADER = "UI/Default_Mask";
  static constexpr const char* CENTER = "_Center";
  static constexpr const char* IS_CIRCLE = "_IsCircle";
  static constexpr const char* RADIUS = "_Silder";
  static constexpr const char* RECT = "_Rect";

  // 1: a round hole; any other value: a rectangular one.
  int isCircle = 0;
  // The widget to reveal; it has a layout rectangle.
  std::shared_ptr<engine::GameObject> target;
  // The canvas the mask and the target are drawn on.
  std::shared_ptr<engine::Canvas> canvas;

  // Places the hole over the target and starts closing it in.
  void Show();
  // (world.x, world.y) taken as a screen point, in the canvas's local rectangle coordinates, through
  // the camera on the canvas's object (none for an overlay canvas); (0, 0) when the view ray misses
  // the canvas's plane.
  static engine::Vector2 WordToCanvasPos(const engine::Canvas& c, engine::Vector3 world);

  // The mask material once Show() has made it.
  const std::shared_ptr<engine::Material>& material() const { return material_; }
  // The animated value: the hole's radius, or the rectangle's scale factor; 0 once settled.
  float current() const { return current_; }

  void Update() override;
  void Transfer(engine::Fields& fields) override;

 private:
  std::shared_ptr<engine::Material> material_;
  float diameter_ = 0;
  float current_ = 0;
  engine::Vector4 rect_;
  engine::Vector4 targetRt_;
  float yVelocity_ = 0;
};
