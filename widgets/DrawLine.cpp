// Free-hand lines drawn with the pointer.
#include "widgets/DrawLine.h"

#include <fmt/format.h>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "engine/ui/Input.h"

namespace {

constexpr float LINE_WIDTH = 0.02f;
// Palette entries a new line's colours are drawn from.
constexpr int DRAWN_COLOURS = 7;

std::string Describe(engine::Vector3 v) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", v.x, v.y, v.z);
}

// Without a main camera the screen point is returned unchanged.
engine::Vector3 ToWorld(engine::Vector3 screen) {
  auto camera = engine::Camera::main();
  return camera != nullptr ? camera->ScreenToWorldPoint(screen) : screen;
}

}  // namespace

const std::vector<engine::Color>& DrawLine::Palette() {
  // Grey is listed twice, so it comes up with a chance of 2 in 7. The list must hold at least
  // DRAWN_COLOURS entries, since Press indexes it without a check.
  static const std::vector<engine::Color> palette = {
      engine::Color::yellow(),   engine::Color::blue(),
      engine::Color(0, 1, 1, 1), engine::Color(0.5f, 0.5f, 0.5f, 1),
      engine::Color::green(),    engine::Color(0.5f, 0.5f, 0.5f, 1),
      engine::Color(1, 0, 1, 1)};
  return palette;
}

void DrawLine::Start() {
  if (!engine::IsNull(obj)) {
    // The template's position sets the depth at which the lines are drawn; Press turns it into a
    // screen depth.
    scanPos_ = obj->transform()->position();
    lineRenderer_ = obj->GetComponent<engine::LineRenderer>();
    if (lineRenderer_ != nullptr) {
      lineRenderer_->SetStartColor(c1);
      lineRenderer_->SetEndColor(c2);
      lineRenderer_->SetStartWidth(LINE_WIDTH);
      lineRenderer_->SetEndWidth(LINE_WIDTH);
      // The template itself shows no line; only its copies receive points.
      lineRenderer_->SetPositionCount(0);
    }
  }
  // A negative maxLine counts as 0, and with no slots Press and Drag return at once.
  lineRendArray_.assign(static_cast<size_t>(std::max(maxLine, 0)), nullptr);
  lastPointer_ = engine::Input::mousePosition();
}

void DrawLine::Update() {
  const engine::Vector3 pointer = engine::Input::mousePosition();
  // The press frame only places the first point; dragging starts with a later frame in which the
  // pointer has moved. A button already held without a press seen here draws nothing, as pressed_
  // is still false.
  if (engine::Input::GetMouseButtonDown(0)) {
    pressed_ = true;
    Press(pointer);
  } else if (pressed_ && engine::Input::GetMouseButton(0) &&
             (pointer.x != lastPointer_.x || pointer.y != lastPointer_.y)) {
    Drag(pointer);
  }
  if (!engine::Input::GetMouseButton(0)) pressed_ = false;
  lastPointer_ = pointer;
}

// With maxLine 5, presses 1 to 5 make lines in slots 0 to 4 and leave index_ at 5. Press 6 sets it
// back to 0 and clears flag_, so from then on no copies are made and slots 0, 1, 2 and so on are
// drawn again.
void DrawLine::Press(engine::Vector3 pointer) {
  if (lineRendArray_.empty() || engine::IsNull(obj)) return;
  engine::Debug::Log("new mouse point: " + Describe(ToWorld({pointer.x, pointer.y, 0})));
  auto camera = engine::Camera::main();
  // Only the z of this is used: it gives the whole stroke the template's distance from the camera,
  // for Drag as well.
  screenPoint_ = camera != nullptr ? camera->WorldToScreenPoint(scanPos_) : scanPos_;
  const engine::Vector3 p = ToWorld({pointer.x, pointer.y, screenPoint_.z});
  if (index_ >= maxLine) {
    index_ = 0;
    flag_ = false;
  } else if (flag_) {
    auto copy = engine::Instantiate(obj, transform());
    copy->transform()->SetPosition(obj->transform()->position());
    copy->transform()->SetRotation(obj->transform()->rotation());
    copy->SetActive(true);
    lineRenderer_ = copy->GetComponent<engine::LineRenderer>();
    std::uniform_int_distribution<int> pick(0, DRAWN_COLOURS - 1);
    c1 = Palette()[static_cast<size_t>(pick(random_))];
    c2 = Palette()[static_cast<size_t>(pick(random_))];
    if (lineRenderer_ != nullptr) {
      lineRenderer_->SetStartColor(c1);
      lineRenderer_->SetEndColor(c2);
      lineRenderer_->SetStartWidth(LINE_WIDTH);
      lineRenderer_->SetEndWidth(LINE_WIDTH);
    }
    lineRendArray_[static_cast<size_t>(index_)] = lineRenderer_;
  }
  // Counting from zero makes the first AddPoint cut the renderer to one point, which wipes the old
  // stroke when a slot is reused.
  pointCnt_ = 0;
  if (auto& line = lineRendArray_[static_cast<size_t>(index_)]) AddPoint(*line, p);
  index_ += 1;
}

void DrawLine::Drag(engine::Vector3 pointer) {
  if (lineRendArray_.empty()) return;
  const engine::Vector3 q(pointer.x, pointer.y, screenPoint_.z);
  engine::Debug::Log("curScreenPoint: " + Describe(q));
  // Press has already moved index_ past the line it started, so the current line is one slot back:
  // after the fifth press index_ is 5 and the slot is 4.
  const int slot = index_ > 0 ? index_ - 1 : 0;
  if (auto& line = lineRendArray_[static_cast<size_t>(slot)]) AddPoint(*line, ToWorld(q));
}

void DrawLine::AddPoint(engine::LineRenderer& line, engine::Vector3 p) {
  pointCnt_ += 1;
  // The count has to grow first, so that the last position exists when it is set.
  line.SetPositionCount(pointCnt_);
  line.SetPosition(pointCnt_ - 1, p);
  engine::Debug::Log("new point: " + Describe(p));
}

void DrawLine::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("c1", c1);
  fields("c2", c2);
  fields("obj", obj);
  fields("maxLine", maxLine);
}
