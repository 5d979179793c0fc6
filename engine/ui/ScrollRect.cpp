// ScrollRect: bounds in viewport space, drag and wheel movement, the late-phase spring and inertia,
// normalised positions and the linked scroll bars.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

namespace {

// Axis 0 is x and any other value is y. Returning a reference lets the per-axis loops write
// through it.
float& At(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

bool Finite(Vector2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

float FiniteOr(float value, float fallback) {
  return std::isfinite(value) ? value : fallback;
}

// A critically damped spring towards `target` (the usual game-programming approximation of
// exp(-omega * dt)); `velocity` carries over between frames and never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The lower limit keeps the division below defined when the smooth time is zero, as an
  // elasticity of 0 makes it.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // For current 0, target 10, velocity 0, smoothTime 0.1 and dt 0.02, omega is 20, x is 0.4 and
  // decay about 0.67. Then temp is -4, the output is 10 - 14 * 0.67, about 0.6, and the velocity
  // rises to about 54.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step has reached the far side of the target, whichever side it started from. The
  // value then stops on the target and the speed is dropped.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

// How far a drag past the edge by `overStretching` shows: less and less of it, never more than the
// view's size, so the content resists being pulled out.
float RubberDelta(float overStretching, float viewSize) {
  // A view without size has no room to stretch in, and the division below needs a positive size.
  if (viewSize <= 0) return 0;
  // A pull of 100 in a view of 200 shows as (1 - 1 / 1.275) * 200, about 43. The sign of the pull
  // is kept.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         Mathf::Sign(overStretching);
}

}  // namespace

ScrollRect::~ScrollRect() = default;

void ScrollRect::SetContent(const std::shared_ptr<RectTransform>& content) {
  content_ = content;
}

void ScrollRect::SetViewport(const std::shared_ptr<RectTransform>& viewport) {
  viewport_ = viewport;
}

// The assigned viewport comes first, then this object's own rectangle. The result is null if
// neither exists, so callers test it.
std::shared_ptr<RectTransform> ScrollRect::ViewRect() const {
  if (auto v = viewport(); !IsNull(v)) return v;
  auto own = std::dynamic_pointer_cast<RectTransform>(transform());
  return IsNull(own) ? nullptr : own;
}

// Measures the content in the view's local space, as the box round its four transformed corners.
// The content must not be null; the callers check that first.
ScrollRect::Extent ScrollRect::ContentExtentIn(const RectTransform& view) const {
  auto c = content();
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Extent e{{Mathf::Infinity, Mathf::Infinity}, {-Mathf::Infinity, -Mathf::Infinity}};
  for (auto& corner : corners) {
    Vector3 p = view.InverseTransformPoint(corner);
    e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y)};
    e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y)};
  }
  // A content smaller than the view counts as filling it, growing away from its pivot, so that a
  // short list rests against its authored edge instead of being pulled to the other one.
  Vector2 pivot = c->pivot();
  Rect viewRect = view.rect();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(viewRect.size(), axis) - At(e.size(), axis);
    if (excess <= 0) continue;
    // Take a view from -100 to 0 and a content from -40 to 0 with pivot 1. The excess is 60, the
    // centre becomes -20 - 60 * 0.5 = -50, and the extent grows to -100..0, so the edge at 0 stays
    // where it was.
    float centre = (At(e.min, axis) + At(e.max, axis)) / 2 - excess * (At(pivot, axis) - 0.5f);
    float half = At(viewRect.size(), axis) / 2;
    At(e.min, axis) = centre - half;
    At(e.max, axis) = centre + half;
  }
  return e;
}

// Refreshes both cached boxes in the view's local space. If the view or the content is missing,
// the old values stay.
void ScrollRect::UpdateBounds() {
  auto view = ViewRect();
  if (IsNull(view) || IsNull(content())) return;
  Rect r = view->rect();
  viewBounds_ = {r.min(), r.max()};
  contentBounds_ = ContentExtentIn(*view);
}

// Gives the correction that brings the content back to the view's edge after a move by delta, or
// zero where no gap would open. It reads the cached bounds, so UpdateBounds must have run since
// the content last moved. With the view at 0..100, the content at -20..180 and a delta of 30, the
// left edge lands on 10 and the correction is -10.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
  if (horizontal_) {
    float minOffset = viewBounds_.min.x - min.x, maxOffset = viewBounds_.max.x - max.x;
    // The small tolerance keeps rounding errors from counting as a gap, which would start the
    // spring for nothing.
    if (minOffset < -0.001f) {
      offset.x = minOffset;
    } else if (maxOffset > 0.001f) {
      offset.x = maxOffset;
    }
  }
  if (vertical_) {
    float minOffset = viewBounds_.min.y - min.y, maxOffset = viewBounds_.max.y - max.y;
    if (maxOffset > 0.001f) {
      offset.y = maxOffset;
    } else if (minOffset < -0.001f) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// Drag, wheel and inertia all move the content through here. An axis that is switched off keeps
// its current value, and a position that is not finite is dropped whole.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  auto c = content();
  if (IsNull(c) || !Finite(position)) return;
  Vector2 current = c->anchoredPosition();
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  if (position == current) return;
  c->SetAnchoredPosition(position);
  // Callers go on to use the cached bounds, so they have to follow the move at once.
  UpdateBounds();
}

// Gives 0 when the left edges meet and 1 when the right edges meet. The result is not clamped, so
// it can leave that range while the content is pulled past an edge. With the view at 0..100 and
// the content at -50..150, 100 is hidden and the result is 50 / 100 = 0.5.
float ScrollRect::horizontalNormalizedPosition() const {
  auto view = ViewRect();
  if (IsNull(view) || IsNull(content())) return 0;
  Rect r = view->rect();
  Extent c = ContentExtentIn(*view);
  float hidden = c.size().x - r.width;
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 0.001f) return r.xMin() > c.min.x + 0.001f ? 1.0f : 0.0f;
  return (r.xMin() - c.min.x) / hidden;
}

// Works like the horizontal one, with 0 at the bottom of the content and 1 at the top.
float ScrollRect::verticalNormalizedPosition() const {
  auto view = ViewRect();
  if (IsNull(view) || IsNull(content())) return 0;
  Rect r = view->rect();
  Extent c = ContentExtentIn(*view);
  float hidden = c.size().y - r.height;
  if (hidden <= 0.001f) return r.yMin() > c.min.y + 0.001f ? 1.0f : 0.0f;
  return (r.yMin() - c.min.y) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  SetNormalizedPosition(value, 0);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  SetNormalizedPosition(value, 1);
}

// Sets the anchored position directly, so it also moves an axis whose scrolling is switched off,
// and values outside 0..1 are not clamped.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  auto c = content();
  if (IsNull(c) || IsNull(ViewRect()) || !std::isfinite(value)) return;
  UpdateBounds();
  // Offsets in viewport space move the content's anchored position one for one: the content sits
  // in the viewport (or in a parent of the same scale), as scroll views are built.
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  // With the view's minimum at 0, 100 hidden and a value of 0.25, the content's minimum should be
  // -25. If it is at -50 now, the anchored position goes up by 25.
  float wantedMin = At(viewBounds_.min, axis) - value * hidden;
  Vector2 position = c->anchoredPosition();
  float target = At(position, axis) + wantedMin - At(contentBounds_.min, axis);
  // A difference this small is ignored, and the current speed then stays as it is.
  if (std::fabs(At(position, axis) - target) <= 0.01f) return;
  At(position, axis) = target;
  c->SetAnchoredPosition(position);
  // Otherwise inertia left from an earlier drag would carry the content away from the position
  // just set.
  At(velocity_, axis) = 0;
  UpdateBounds();
}

void ScrollRect::SetHorizontalScrollbar(const std::shared_ptr<Scrollbar>& scrollbar) {
  UnlinkScrollbars();
  horizontalScrollbar_ = scrollbar;
  // Linking works on both bars, so the other bar gets its listener back too. On a disabled view
  // this is left to OnEnable.
  if (isActiveAndEnabled()) LinkScrollbars();
}

void ScrollRect::SetVerticalScrollbar(const std::shared_ptr<Scrollbar>& scrollbar) {
  UnlinkScrollbars();
  verticalScrollbar_ = scrollbar;
  if (isActiveAndEnabled()) LinkScrollbars();
}

void ScrollRect::LinkScrollbars() {
  // Removing the old listeners first means a second call does not leave two on one bar.
  UnlinkScrollbars();
  // The bars hold this view weakly: a listener must not keep a destroyed view alive.
  std::weak_ptr<ScrollRect> weak = std::static_pointer_cast<ScrollRect>(shared_from_this());
  if (auto bar = horizontalScrollbar(); !IsNull(bar)) {
    horizontalListener_ = bar->onValueChanged().AddListener([weak](float v) {
      if (auto self = weak.lock(); !IsNull(self)) self->SetHorizontalNormalizedPosition(v);
    });
    // The linked bar is remembered apart from the assigned one, so the listener can be removed
    // from the right bar after the assignment has changed.
    linkedHorizontal_ = bar;
  }
  if (auto bar = verticalScrollbar(); !IsNull(bar)) {
    verticalListener_ = bar->onValueChanged().AddListener([weak](float v) {
      if (auto self = weak.lock(); !IsNull(self)) self->SetVerticalNormalizedPosition(v);
    });
    linkedVertical_ = bar;
  }
}

void ScrollRect::UnlinkScrollbars() {
  if (auto bar = linkedHorizontal_.lock(); !IsNull(bar))
    bar->onValueChanged().RemoveListener(horizontalListener_);
  if (auto bar = linkedVertical_.lock(); !IsNull(bar))
    bar->onValueChanged().RemoveListener(verticalListener_);
  // With the links and ids cleared, calling this again does nothing.
  linkedHorizontal_.reset();
  linkedVertical_.reset();
  horizontalListener_ = verticalListener_ = 0;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  // The handle shows the visible share of the content, shrinking while the content is pulled past
  // an edge. Set without notifying, or the bar would move the content it is following.
  if (auto bar = horizontalScrollbar(); !IsNull(bar)) {
    float length = contentBounds_.size().x;
    // With a content of 400, a view of 100 and a pull of 20 past the edge, the handle takes 80 /
    // 400 = 0.2 of the bar. A content without length fills the bar and avoids dividing by zero.
    bar->SetSize(length > 0 ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / length) : 1);
    bar->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (auto bar = verticalScrollbar(); !IsNull(bar)) {
    float length = contentBounds_.size().y;
    bar->SetSize(length > 0 ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / length) : 1);
    bar->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

// A true result also means that the content and the view exist, which lets the drag handlers use
// both without testing again.
bool ScrollRect::MayDrag(const PointerEventData& eventData) const {
  return eventData.button == PointerEventData::InputButton::Left && isActiveAndEnabled() &&
         !IsNull(content()) && !IsNull(ViewRect());
}

// Passes a drag that runs mainly along the axis this view does not scroll to the nearest handler
// above, so nested views can work together. In a view that scrolls only vertically, a move of (30,
// 10) is handed on, while (10, 30) or an even (20, 20) stays. If neither axis scrolls, any drag is
// offered to the parent.
bool ScrollRect::HandToParent(PointerEventData& eventData) {
  if (horizontal_ && vertical_) return false;
  Vector2 moved = eventData.position - eventData.pressPosition;
  bool alongOther = horizontal_ ? std::fabs(moved.y) > std::fabs(moved.x)
                    : vertical_ ? std::fabs(moved.x) > std::fabs(moved.y)
                                : true;
  if (!alongOther) return false;
  auto parent = transform()->parent();
  if (!parent) return false;
  auto target = ExecuteEvents::GetEventHandler(parent->gameObject(), EventKind::Drag);
  if (!target) return false;
  // From here on the event system delivers this pointer's drag and end of drag to the parent.
  eventData.pointerDrag = target;
  // The new target has not had the start of this drag, so it gets both opening events here, in
  // their usual order, before any drag event.
  ExecuteEvents::Execute(target, eventData, EventKind::InitializePotentialDrag);
  ExecuteEvents::Execute(target, eventData, EventKind::BeginDrag);
  return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  // A touch on a moving list catches it.
  velocity_ = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  // Returning before dragging_ is set keeps this view still for a drag that now belongs to the
  // parent.
  if (HandToParent(eventData)) return;
  UpdateBounds();
  // From where the drag began, not where the press was: the content does not jump by the threshold.
  pointerStartLocalCursor_ = Vector2();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *ViewRect(), eventData.position, eventData.pressEventCamera(), pointerStartLocalCursor_);
  // The content's start position and the cursor's start point belong together: OnDrag measures
  // each move from this pair.
  contentStartPosition_ = content()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !MayDrag(eventData)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), eventData.position,
                                                                eventData.pressEventCamera(), local)) {
    return;
  }
  UpdateBounds();
  // The position is worked out from the start of the drag and not from the last event, so no error
  // builds up, and the content finds the cursor again after being held at an edge.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
  // This puts the content exactly on the edge, which is all a clamped view needs. An elastic view
  // then adds back a reduced stretch: 100 too far gives an offset of -100, and in a view of 200
  // the content ends about 43 past the edge.
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  // The speed is left alone, so LateUpdate can carry on the movement after the release.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || IsNull(content()) || IsNull(ViewRect())) return;
  UpdateBounds();
  // Wheel up shows what is above: the content moves down.
  Vector2 delta = eventData.scrollDelta;
  delta.y *= -1;
  // A view with one axis follows whichever wheel direction is stronger, so a vertical wheel also
  // scrolls a horizontal list. The unused axis is then cleared.
  if (vertical_ && !horizontal_) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content()->anchoredPosition() + delta * scrollSensitivity_;
  // An elastic view may go past the edge here; LateUpdate springs it back.
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - content()->anchoredPosition());
  SetContentAnchoredPosition(position);
  // LateUpdate reads this to choose the softer spring, then clears it.
  scrolling_ = true;
}

// Runs the movement that no event drives: it springs or coasts a released content, measures the
// speed of a drag in progress, and then updates the bars and listeners if anything has changed.
// Events only move the content; telling others about it happens here.
void ScrollRect::LateUpdate() {
  auto c = content();
  if (IsNull(c) || IsNull(ViewRect())) return;
  UpdateBounds();
  // Bounds that are not finite would spread into the position and the speed, so the pass ends
  // before either is touched.
  if (!Finite(viewBounds_.min) || !Finite(viewBounds_.max) || !Finite(contentBounds_.min) ||
      !Finite(contentBounds_.max)) {
    return;
  }
  float dt = static_cast<float>(Time::unscaledDeltaTime());
  Vector2 offset = CalculateOffset(Vector2());
  if (dt > 0 && !dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = At(velocity_, axis);
      if (movementType_ == MovementType::Elastic && At(offset, axis) != 0) {
        // Past an edge: spring back, the wheel more gently than a release.
        float smoothTime = scrolling_ ? elasticity_ * 3 : elasticity_;
        At(position, axis) =
            SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, smoothTime, dt);
        // Decay alone never reaches zero, so a speed below one unit per second is cut off to let
        // the content come to rest.
        if (std::fabs(speed) < 1) speed = 0;
      } else if (inertia_) {
        // Raising the rate to the power dt makes it the share of speed kept per second, whatever
        // the frame rate. At 0.135, a speed of 1000 is down to about 367 after half a second.
        speed *= std::pow(decelerationRate_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(position, axis) += speed * dt;
      } else {
        speed = 0;
      }
    }
    // Inertia may have run past the edge in this step, so the new position is corrected before it
    // is applied.
    if (movementType_ == MovementType::Clamped) {
      offset = CalculateOffset(position - c->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  // prevPosition_ still holds the position from an earlier pass, so this has to come before it is
  // updated below. Blending evens out jerky input: from rest, a move of 10 in 0.02 seconds
  // measures 500, and the blend factor of 0.2 brings the speed to 100.
  if (dt > 0 && dragging_ && inertia_) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  // Comparing the bounds as well as the position also catches a view or content that was resized
  // without scrolling.
  if (viewBounds_.min != prevViewBounds_.min || viewBounds_.max != prevViewBounds_.max ||
      contentBounds_.min != prevContentBounds_.min || contentBounds_.max != prevContentBounds_.max ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged_.Invoke(normalizedPosition());
    // Stored after the listeners have run, so a scroll position that one of them sets through this
    // view is included and does not raise another event by itself.
    prevPosition_ = c->anchoredPosition();
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
  }
  scrolling_ = false;
}

void ScrollRect::OnEnable() {
  LinkScrollbars();
}

void ScrollRect::OnDisable() {
  UnlinkScrollbars();
  dragging_ = false;
  scrolling_ = false;
  // Without this the content would go on coasting when the view is enabled again.
  velocity_ = Vector2();
}

void ScrollRect::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("content", content_);
  f("viewport", viewport_);
  f("horizontal", horizontal_);
  f("vertical", vertical_);
  f("movementType", movementType_);
  f("elasticity", elasticity_);
  f("inertia", inertia_);
  f("decelerationRate", decelerationRate_);
  f("scrollSensitivity", scrollSensitivity_);
  f("horizontalScrollbar", horizontalScrollbar_);
  f("verticalScrollbar", verticalScrollbar_);
  if (f.reading()) {
    // A stored number outside the enum falls back to Elastic. The range test relies on
    // Unrestricted being the first value and Clamped the last.
    if (movementType_ < MovementType::Unrestricted || movementType_ > MovementType::Clamped) {
      movementType_ = MovementType::Elastic;
    }
    elasticity_ = std::max(0.0f, FiniteOr(elasticity_, 0.1f));
    // A rate above 1 would make the content speed up by itself, and a negative one has no real
    // value for a fractional power in LateUpdate.
    decelerationRate_ = Mathf::Clamp01(FiniteOr(decelerationRate_, 0.135f));
    scrollSensitivity_ = FiniteOr(scrollSensitivity_, 1);
  }
}

}  // namespace engine
