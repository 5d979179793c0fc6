// One black line that grows by a point each time Paint() runs while the pointer is over the drawing
// area. Enter, Exit, Click and Paint are bound to the view's pointer-enter, pointer-exit, click and
// drag events.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class LineRenderer;
}  // namespace engine

class MyDrawLine : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyDrawLine";
  std::string TypeName() const override { return TYPE_NAME; }

  // How far in front of the main camera the points are placed.
  static constexpr float DEPTH = 15;

  // Template of the line: an object with a line renderer.
  std::shared_ptr<engine::GameObject> target;
  // The view's drawing area; the line does not read it.
  std::shared_ptr<engine::GameObject> PaintRect;

  // Makes the line on the first entry; later entries keep it and its points.
  void Enter();
  void Exit();
  // The next Paint() starts the line again from one point.
  void Click();
  // Adds the point under the pointer while the pointer is inside the area.
  void Paint();

  const std::shared_ptr<engine::LineRenderer>& line() const { return line_; }
  bool entered() const { return enterFlag_; }

  void Transfer(engine::Fields& fields) override;

 private:
  std::shared_ptr<engine::GameObject> clone_;
  std::shared_ptr<engine::LineRenderer> line_;
  int i_ = 0;
  bool enterFlag_ = false;
};
