// Dragging, sliding and parallax of the map view.
#include "widgets/MapScrollView.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventData.h"

namespace {

// Below this speed (units per frame) an axis stops sliding.
constexpr float STOP_SPEED = 0.01f;

// The cast gives null when the object's transform is no layout rectangle, so callers treat a
// missing object and an unsuitable one alike.
std::shared_ptr<engine::RectTransform> RectOf(const std::shared_ptr<engine::GameObject>& object) {
  if (engine::IsNull(object)) return nullptr;
  return std::dynamic_pointer_cast<engine::RectTransform>(object->transform());
}

}  // namespace

void MapScrollView::Start() {
  rt_ = std::dynamic_pointer_cast<engine::RectTransform>(transform());
  // One entry is kept per layer, a null one included, so that index i means the same layer here
  // and in Follows.
  followRts_.clear();
  for (const auto& follow : Follows)
    followRts_.push_back(RectOf(follow.obj));
  Status = "End";
}

// The maximum is applied before the minimum, which is why the minimum wins: with MinPos.x 10 and
// MaxPos.x 0, an x of 5 becomes 0 and then 10.
engine::Vector2 MapScrollView::Clamp(engine::Vector2 p) const {
  if (p.x > MaxPos.x) p.x = MaxPos.x;
  if (p.y > MaxPos.y) p.y = MaxPos.y;
  if (p.x < MinPos.x) p.x = MinPos.x;
  if (p.y < MinPos.y) p.y = MinPos.y;
  return p;
}

void MapScrollView::MoveTo(engine::Vector2 p) {
  if (rt_ == nullptr) return;
  // The step is measured before the map itself moves; taken afterwards it would be zero and the
  // layers would stand still. A step of 10 with friction 0.5 moves a layer by 5.
  const engine::Vector2 d = p - rt_->anchoredPosition();
  for (size_t i = 0; i < followRts_.size() && i < Follows.size(); ++i) {
    if (auto follower = followRts_[i].lock())
      follower->SetAnchoredPosition(follower->anchoredPosition() + d * Follows[i].friction);
  }
  rt_->SetAnchoredPosition(p);
}

void MapScrollView::OnBeginDrag(engine::PointerEventData&) {
  // Clearing the speed stops a slide still running from the last release, so Update does not move
  // the map against the finger. The position is read afresh from the rectangle, since other code
  // may have moved it.
  v_ = {};
  Status = "Begin";
  if (rt_ != nullptr) pos_ = rt_->anchoredPosition();
}

void MapScrollView::OnDrag(engine::PointerEventData& eventData) {
  Status = "Drag";
  if (Horizontal) pos_.x += eventData.delta.x;
  if (Vertical) pos_.y += eventData.delta.y;
  // The clamped value is stored, so travel past a limit is not saved up. With MaxPos.x 100, a drag
  // of 20 from 95 ends at 100, and a following drag of -5 gives 95 at once.
  pos_ = Clamp(pos_);
  MoveTo(pos_);
}

void MapScrollView::OnEndDrag(engine::PointerEventData& eventData) {
  Status = "End";
  // Both axes keep their speed: a map locked to one axis for dragging still glides along the other.
  v_ = eventData.delta;
}

// Each frame moves by the current speed and then slows it: a speed of 10 with Friction 0.8 gives
// steps of 10, 8 and 6.4. At a limit the position holds while the speed goes on fading.
void MapScrollView::Update() {
  if (v_.x == 0 && v_.y == 0) return;
  if (std::fabs(v_.x) < STOP_SPEED) v_.x = 0;
  pos_.x += v_.x;
  if (std::fabs(v_.y) < STOP_SPEED) v_.y = 0;
  pos_.y += v_.y;
  pos_ = Clamp(pos_);
  MoveTo(pos_);
  v_ = v_ * Friction;
}

void MapScrollView::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Horizontal", Horizontal);
  fields("Vertical", Vertical);
  fields("MinPos", MinPos);
  fields("MaxPos", MaxPos);
  fields("Friction", Friction);
  fields("Status", Status);
  // Each layer is written as {"obj": reference, "friction": number}.
  auto& values = fields.values();
  if (fields.writing()) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& follow : Follows) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      engine::Fields inner(engine::Fields::Mode::Write, entry, fields.context());
      inner("obj", follow.obj);
      inner("friction", follow.friction);
      list.push_back(std::move(entry));
    }
    values["Follows"] = std::move(list);
    return;
  }
  // Without a list in the document the present layers stay; a list that is there replaces them
  // all, even when empty.
  if (!fields.Has("Follows") || !values["Follows"].is_array()) return;
  Follows.clear();
  for (auto& entry : values["Follows"]) {
    MapScrollFollow follow;
    engine::Fields inner(engine::Fields::Mode::Read, entry, fields.context());
    inner("obj", follow.obj);
    inner("friction", follow.friction);
    Follows.push_back(std::move(follow));
  }
}
