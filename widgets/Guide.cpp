// Placing and animating the hole of the guide mask.
#include "widgets/Guide.h"

#include "engine/core/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "widgets/EventPermeate.h"

namespace {

// How far beyond the target the round hole starts, in canvas units.
constexpr float CIRCLE_START_MARGIN = 100;
// The margin around the target's size of the rectangular hole, and the factors it runs between.
constexpr float RECT_MARGIN = 50;
constexpr float RECT_START_FACTOR = 2;
constexpr float RECT_END_FACTOR = 0.5f;
// Seconds the hole takes to close in (the smoothing time).
constexpr float SMOOTH_TIME = 0.3f;

}  // namespace

engine::Vector2 Guide::WordToCanvasPos(const engine::Canvas& c, engine::Vector3 world) {
  auto rt = std::dynamic_pointer_cast<engine::RectTransform>(c.transform());
  // A canvas without a layout rectangle yields the origin rather than an error.
  if (rt == nullptr) return {};
  auto camera = c.gameObject()->GetComponent<engine::Camera>();
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {world.x, world.y}, camera.get(),
                                                                   local);
  return local;
}

void Guide::Show() {
  // Both are checked before anything is changed, so a failed call leaves the current hole as it
  // was.
  if (engine::IsNull(target) || engine::IsNull(canvas))
    throw engine::InvalidOperationException("Guide.Show needs a target and a canvas");
  auto targetRect = std::dynamic_pointer_cast<engine::RectTransform>(target->transform());
  if (targetRect == nullptr)
    throw engine::InvalidOperationException("the guide's target has no layout rectangle");

  // The tap handler must compare hits with the same widget the hole reveals, so it is updated on
  // each Show().
  if (auto permeate = GetComponent<EventPermeate>()) permeate->target = target;

  engine::Vector3 corners[4];
  targetRect->GetWorldCorners(corners);
  // Corners 0 and 2 are diagonally opposite, so despite its name this is the radius of the circle
  // around the target. A 60 by 80 target has a diagonal of 100, giving 50, and the round hole
  // starts at 150.
  diameter_ = 0.5f * engine::Vector2::Distance(WordToCanvasPos(*canvas, corners[0]),
                                               WordToCanvasPos(*canvas, corners[2]));
  // Width is read from corner 3 and height from corner 1, which supposes a target that is not
  // rotated.
  const engine::Vector3 middle(corners[0].x + (corners[3].x - corners[0].x) * 0.5f,
                               corners[0].y + (corners[1].y - corners[0].y) * 0.5f, 0);
  const engine::Vector2 centre = WordToCanvasPos(*canvas, middle);

  // Made once and kept: later calls only rewrite its properties, which the graphic already draws
  // with.
  if (material_ == nullptr) {
    material_ = std::make_shared<engine::Material>(engine::Shader::Find(MASK_SHADER));
    if (auto graphic = GetComponent<engine::Graphic>()) graphic->SetMaterial(material_);
  }
  material_->SetVector(CENTER, engine::Vector4(centre.x, centre.y, 0, 0));
  material_->SetInt(IS_CIRCLE, isCircle);

  if (isCircle == 1) {
    current_ = diameter_ + CIRCLE_START_MARGIN;
    material_->SetFloat(RADIUS, current_);
    return;
  }
  const engine::Vector2 size = targetRect->sizeDelta();
  // The base size that Update() scales: a 100 by 40 target gives 150 by 90, and the final factor
  // of 0.5 brings that to 75 by 45.
  targetRt_ = engine::Vector4(size.x + RECT_MARGIN, size.y + RECT_MARGIN, 0, 0);
  current_ = RECT_START_FACTOR;
  rect_ = targetRt_;
  material_->SetVector(RECT, rect_);
}

void Guide::Update() {
  // Zero doubles as the idle mark, both before the first Show() and after the hole has settled.
  if (current_ == 0 || material_ == nullptr) return;
  const bool round = isCircle == 1;
  const float goal = round ? diameter_ : RECT_END_FACTOR;
  // SmoothDamp reads and updates yVelocity_, so the speed has to survive from frame to frame for
  // the motion to stay smooth.
  const float next =
      engine::Mathf::SmoothDamp(current_, goal, yVelocity_, SMOOTH_TIME, engine::Mathf::Infinity,
                                static_cast<float>(engine::Time::deltaTime()));
  // Once a step no longer changes the value noticeably, the animation is parked until the next
  // Show(). The material keeps the last size written.
  if (engine::Mathf::Approximately(next, current_)) {
    current_ = 0;
    return;
  }
  current_ = next;
  if (round) {
    material_->SetFloat(RADIUS, next);
    return;
  }
  // Scaled from the stored base, not from the previous rect_, so the factors do not compound over
  // frames.
  rect_.x = next * targetRt_.x;
  rect_.y = next * targetRt_.y;
  material_->SetVector(RECT, rect_);
}

// Only the settings are transferred, not the animation state, so a newly loaded guide stays idle
// until Show() is called.
void Guide::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("isCircle", isCircle);
  fields("target", target);
  fields("canvas", canvas);
}
