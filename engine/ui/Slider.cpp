// Slider: the value kept in range, fill and handle placed by anchors, presses and drags on the track.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"

namespace engine {

namespace {
float Along(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetAlong(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

int Slider::Axis() const {
  return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom ? 1 : 0;
}

bool Slider::Reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Slider::SetDirection(Direction direction) {
  // Only the placement changes; the value stays, so no event is raised.
  direction_ = direction;
  UpdateVisuals();
}

void Slider::SetMinValue(float value) {
  // A NaN or infinite bound is ignored and the old one kept, since shares of the range could not
  // be worked out from it.
  if (!std::isfinite(value)) return;
  minValue_ = value;
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  if (!std::isfinite(value)) return;
  maxValue_ = value;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
}

float Slider::ClampValue(float value) const {
  // The bounds may be set in either order, but std::clamp needs the lower one first. With minValue
  // 10 and maxValue 0, a value of 12 becomes 10.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  // NaN would pass through std::clamp, so it is turned into the lower bound.
  float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

float Slider::value() const {
  return wholeNumbers_ ? std::round(value_) : value_;
}

void Slider::SetValue(float value) {
  Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float value) {
  // The share read back can differ with whole numbers: on a range of 0 to 10, 0.34 gives 3.4,
  // which is stored as 3 and reads back as 0.3.
  SetValue(Mathf::Lerp(minValue_, maxValue_, value));
}

void Slider::SetFillRect(const std::shared_ptr<RectTransform>& rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(const std::shared_ptr<RectTransform>& rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

void Slider::Set(float value, bool notify) {
  // Compared after clamping, so asking for 15 on a slider already at its maximum of 10 raises no
  // event.
  float v = ClampValue(value);
  // Always re-place: a bound or the direction may have changed while the value stayed.
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  int axis = Axis();
  float n = normalizedValue();
  if (auto fill = fillRect(); !IsNull(fill)) {
    // Both parts start from anchors that span the whole track, so across the slider's axis they
    // are always stretched to it, whatever anchors were authored.
    Vector2 min = Vector2::zero(), max = Vector2::one();
    // At a share of 0.3 the fill covers 0 to 0.3 of the track, or 0.7 to 1 when reversed.
    if (Reversed()) {
      SetAlong(min, axis, 1 - n);
    } else {
      SetAlong(max, axis, n);
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (auto handle = handleRect(); !IsNull(handle)) {
    Vector2 min = Vector2::zero(), max = Vector2::one();
    float at = Reversed() ? 1 - n : n;
    // Both anchors meet at one point, so the length of the track moves the handle but does not
    // stretch it.
    SetAlong(min, axis, at);
    SetAlong(max, axis, at);
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

std::shared_ptr<RectTransform> Slider::ClickRect() const {
  // The handle's parent comes first; the fill's parent stands in for it, so a slider without a
  // handle can still be pressed and dragged.
  for (auto& part : {handleRect(), fillRect()}) {
    if (IsNull(part)) continue;
    auto parent = std::dynamic_pointer_cast<RectTransform>(part->parent());
    if (!IsNull(parent)) return parent;
  }
  return nullptr;
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  auto track = ClickRect();
  if (IsNull(track)) return;
  Rect r = track->rect();
  float length = Along(r.size(), Axis());
  // A track with no length has no position to read, and the division below would be by zero.
  if (length <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                eventData.pressEventCamera(), local)) {
    return;
  }
  // Subtracting the rectangle's position measures from the track's lower-left corner whatever its
  // pivot. On a track running from -100 to 100, a pointer at 30 with no grab offset gives 130 /
  // 200 = 0.65.
  float along = Along(local - grabOffset_ - r.position(), Axis()) / length;
  float n = Mathf::Clamp01(along);
  SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (!MayDrag(eventData)) return;
  // Reset before the handle is tested, so after a press on the bare track the drags that follow
  // keep the handle's centre under the pointer.
  grabOffset_ = Vector2();
  auto handle = handleRect();
  Vector2 local;
  if (!IsNull(handle) &&
      RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position,
                                                         eventData.pressEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position,
                                                               eventData.pressEventCamera(), local)) {
    // Taken by the handle: keep that point of the handle under the pointer rather than jumping.
    grabOffset_ = local - handle->rect().center();
    // Returning here leaves the value as it was; it moves only when the pointer does.
    return;
  }
  UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  // A slider follows the pointer from the first pixel.
  eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Tested on each event, so a slider switched off in the middle of a drag stops following the
  // pointer.
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Places the fill and handle from the loaded fields, which Transfer does not do, and raises no
  // event for it.
  Set(value_, false);
}

void Slider::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f("fillRect", fillRect_);
  f("handleRect", handleRect_);
  f("direction", direction_);
  f("minValue", minValue_);
  f("maxValue", maxValue_);
  f("wholeNumbers", wholeNumbers_);
  f("value", value_);
  if (f.reading()) {
    if (direction_ < Direction::LeftToRight || direction_ > Direction::TopToBottom)
      direction_ = Direction::LeftToRight;
    // The bounds are repaired before the value, because ClampValue works from them.
    if (!std::isfinite(minValue_)) minValue_ = 0;
    if (!std::isfinite(maxValue_)) maxValue_ = 1;
    value_ = ClampValue(value_);
  }
}

}  // namespace engine
