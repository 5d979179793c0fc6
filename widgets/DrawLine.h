// Free-hand drawing with the pointer: every press starts a line in a random pair of colours and
// dragging extends it. At most maxLine lines are made; after that, presses restart the oldest lines in
// turn, each keeping its colours. Every point is written to the log.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class LineRenderer;
}  // namespace engine

class DrawLine : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "DrawLine";
  std::string TypeName() const override { return TYPE_NAME; }

  // Colours of the line being drawn, from its start to its end.
  engine::Color c1 = engine::Color::red();
  engine::Color c2 = engine::Color::blue();
  // Template of one line: an object with a line renderer.
  std::shared_ptr<engine::GameObject> obj;
  // Number of line slots.
  int maxLine = 5;

  // The lines made so far, by slot (null for slots not used yet).
  const std::vector<std::shared_ptr<engine::LineRenderer>>& lines() const { return lineRendArray_; }
  // The colours new lines are drawn from.
  static const std::vector<engine::Color>& Palette();

  void Start() override;
  // The pointer is sampled once per frame: a press this frame starts a line, a move while held
  // extends it.
  void Update() override;
  void Transfer(engine::Fields& fields) override;

 private:
  void Press(engine::Vector3 pointer);
  void Drag(engine::Vector3 pointer);
  void AddPoint(engine::LineRenderer& line, engine::Vector3 p);

  int pointCnt_ = 0;
  std::shared_ptr<engine::LineRenderer> lineRenderer_;
  std::vector<std::shared_ptr<engine::LineRenderer>> lineRendArray_;
  int index_ = 0;
  bool flag_ = true;
  engine::Vector3 screenPoint_;
  engine::Vector3 scanPos_;
  engine::Vector3 lastPointer_;
  bool pressed_ = false;
  std::mt19937 random_{20240607u};
};
