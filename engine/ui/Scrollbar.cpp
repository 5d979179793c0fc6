// Scrollbar: value and size kept in 0..1, the handle placed by anchors, dragging and paging.
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"

namespace engine {

namespace {
constexpr int MAX_STEPS = 11;

float Along(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetAlong(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

int Scrollbar::Axis() const {
  return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom ? 1 : 0;
}

// Rectangles grow rightwards and upwards, so a value that starts at the right or at the top has to
// be mirrored.
bool Scrollbar::Reversed() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

void Scrollbar::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
  // NaN is tested first because std::clamp would hand it back unchanged.
  size_ = std::isnan(size) ? 0.0f : std::clamp(size, 0.0f, 1.0f);
  UpdateVisuals();
}

float Scrollbar::value() const {
  return value_;
}

void Scrollbar::SetValue(float value) {
  Set(value, true);
}

void Scrollbar::SetValueWithoutNotify(float value) {
  Set(value, false);
}

void Scrollbar::SetNumberOfSteps(int steps) {
  numberOfSteps_ = std::clamp(steps, 0, MAX_STEPS);
  // Passing the current value through Set moves it onto the new stops at once, and listeners hear
  // of it if it moved.
  Set(value_, true);
}

void Scrollbar::SetHandleRect(const std::shared_ptr<RectTransform>& rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

void Scrollbar::Set(float value, bool notify) {
  float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (numberOfSteps_ > 1) {
    // N stops leave N - 1 gaps: with 5 steps, 0.6 * 4 = 2.4 rounds to 2 and gives 0.5. A single
    // step would make this zero and the division below 0 / 0, hence the test for more than one.
    float stops = static_cast<float>(numberOfSteps_ - 1);
    v = std::round(v * stops) / stops;
  }
  // Compared after clamping and snapping, so a request that lands on the current value raises no
  // event. The handle is still placed, which OnEnable relies on.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  // Stored before the event, so a listener that reads value() gets the new one.
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  auto handle = handleRect();
  if (IsNull(handle)) return;
  // The handle spans `size` of the track, its start sliding over the rest as the value goes 0 to 1.
  int axis = Axis();
  // With size 0.2 and value 0.25, start is 0.8 * 0.25 = 0.2 and the anchors run from 0.2 to 0.4;
  // reversed, they run from 0.6 to 0.8.
  float start = (1 - size_) * value_;
  float lo = Reversed() ? 1 - start - size_ : start;
  Vector2 min = handle->anchorMin();
  Vector2 max = handle->anchorMax();
  SetAlong(min, axis, lo);
  SetAlong(max, axis, lo + size_);
  handle->SetAnchorMin(min);
  handle->SetAnchorMax(max);
}

std::shared_ptr<RectTransform> Scrollbar::Track() const {
  auto handle = handleRect();
  if (IsNull(handle)) return nullptr;
  auto parent = std::dynamic_pointer_cast<RectTransform>(handle->parent());
  return IsNull(parent) ? nullptr : parent;
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
  return IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (!MayDrag(eventData)) return;
  auto handle = handleRect();
  // A press on the handle itself is left to the drag and does not page.
  if (IsNull(handle) || RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position,
                                                                           eventData.pressEventCamera())) {
    return;
  }
  // Beside the handle: one page (the handle's own length) towards the pointer.
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position,
                                                                eventData.pressEventCamera(), local)) {
    return;
  }
  int axis = Axis();
  Rect r = handle->rect();
  bool beforeHandle = Along(local, axis) < Along(r.min(), axis);
  // With size 0 a page would be no movement at all, so a tenth of the range is used.
  float page = size_ > 0 ? size_ : 0.1f;
  // Before the handle means towards smaller coordinates, which is a smaller value only when the
  // bar is not reversed.
  if (beforeHandle != Reversed()) page = -page;
  SetValue(value_ + page);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  // Cleared ahead of the checks: a drag begun off the handle then brings the handle's centre to
  // the pointer instead of reusing the last drag's offset.
  grabOffset_ = Vector2();
  auto handle = handleRect();
  if (!MayDrag(eventData) || IsNull(handle)) return;
  // Measured where the press was: the drag begins only once the pointer has moved on.
  Vector2 local;
  Vector2 pressed = eventData.pressPosition;
  if (RectTransformUtility::RectangleContainsScreenPoint(*handle, pressed, eventData.pressEventCamera()) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, pressed, eventData.pressEventCamera(),
                                                               local)) {
    grabOffset_ = local - handle->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  auto track = Track();
  if (!MayDrag(eventData) || IsNull(track)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                eventData.pressEventCamera(), local)) {
    return;
  }
  // Where the handle's centre should be, along the track, in track units.
  int axis = Axis();
  Rect r = track->rect();
  float length = Along(r.size(), axis);
  float travel = length * (1 - size_);
  // A handle that fills the track (size 1) has nowhere to go, and the division below would be by
  // zero.
  if (travel <= 0) return;
  // Measuring from the track's min edge makes the result independent of its pivot. On a track 200
  // long with size 0.2, a centre at 100 gives (100 - 20) / 160 = 0.5.
  float centre = Along(local - grabOffset_, axis) - Along(r.min(), axis);
  float position = (centre - length * size_ / 2) / travel;
  SetValue(Reversed() ? 1 - position : position);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Transfer leaves the value as it was read; this brings it into range and onto a stop without
  // telling listeners.
  Set(value_, false);
}

void Scrollbar::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f("direction", direction_);
  f("size", size_);
  f("value", value_);
  f("numberOfSteps", numberOfSteps_);
  f("handleRect", handleRect_);
  if (f.reading()) {
    if (direction_ < Direction::LeftToRight || direction_ > Direction::TopToBottom)
      direction_ = Direction::LeftToRight;
    size_ = std::isnan(size_) ? 0.0f : std::clamp(size_, 0.0f, 1.0f);
    numberOfSteps_ = std::clamp(numberOfSteps_, 0, MAX_STEPS);
    UpdateVisuals();
  }
}

}  // namespace engine
