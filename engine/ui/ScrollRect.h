// The scroll view: a content rectangle moved inside a viewport by dragging and the wheel. Movement
// past the content's edges is free (unrestricted), pulled back by a spring (elastic) or stopped
// (clamped); released, the content keeps its velocity and slows by the deceleration rate per second.
// Scroll bars follow the normalised position and move the content when they are dragged.
//
// A view that scrolls along one axis only hands a drag that starts along the other axis to the
// nearest drag handler above it (a vertical list inside a horizontal pager), so nested scroll views
// each take the drags meant for them.
//
// The content moves in the late phase of the frame, before the layout-and-mesh pass, using the
// unscaled frame time so a paused game still scrolls.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Scrollbar;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  using ScrollRectEvent = UIEvent<Vector2>;

  ScrollRect() = default;
  ~ScrollRect() override;

  std::shared_ptr<RectTransform> content() const { return content_.lock(); }
  void SetContent(const std::shared_ptr<RectTransform>& content);
  // The visible window; the view's own rectangle when none is set.
  std::shared_ptr<RectTransform> viewport() const { return viewport_.lock(); }
  void SetViewport(const std::shared_ptr<RectTransform>& viewport);
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool value) { horizontal_ = value; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool value) { vertical_ = value; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  // Seconds the elastic spring takes to pull the content back (roughly).
  float elasticity() const { return elasticity_; }
  void SetElasticity(float value) { elasticity_ = value; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool value) { inertia_ = value; }
  // The share of the velocity left after one second, 0 to 1.
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float value) { decelerationRate_ = value; }
  // Pixels of movement per unit of wheel scrolling.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float value) { scrollSensitivity_ = value; }

  // Units per second, in the content's parent space.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 value) { velocity_ = value; }
  // Stops the content where it is.
  void StopMovement() { velocity_ = Vector2(); }

  // 0 at the content's left/bottom edge, 1 at its right/top edge.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);

  std::shared_ptr<Scrollbar> horizontalScrollbar() const { return horizontalScrollbar_.lock(); }
  void SetHorizontalScrollbar(const std::shared_ptr<Scrollbar>& scrollbar);
  std::shared_ptr<Scrollbar> verticalScrollbar() const { return verticalScrollbar_.lock(); }
  void SetVerticalScrollbar(const std::shared_ptr<Scrollbar>& scrollbar);

  // Raised with the normalised position whenever the content or the rectangles moved in a frame.
  ScrollRectEvent& onValueChanged() { return onValueChanged_; }

  // Whether this view is being dragged now.
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void LateUpdate() override;
  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Extent {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };

  std::shared_ptr<RectTransform> ViewRect() const;
  // The viewport's rectangle and the content's corners in viewport space; a content smaller than the
  // viewport is treated as filling it, placed by its pivot.
  void UpdateBounds();
  Extent ContentExtentIn(const RectTransform& view) const;
  // How far the content, moved by `delta`, would have to move back to sit inside the viewport.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);
  bool MayDrag(const PointerEventData& eventData) const;
  // Passes a drag along the axis this view does not scroll to the next handler up; true if passed.
  bool HandToParent(PointerEventData& eventData);
  void LinkScrollbars();
  void UnlinkScrollbars();
  void UpdateScrollbars(Vector2 offset);

  std::weak_ptr<RectTransform> content_;
  std::weak_ptr<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1;
  std::weak_ptr<Scrollbar> horizontalScrollbar_;
  std::weak_ptr<Scrollbar> verticalScrollbar_;
  ScrollRectEvent onValueChanged_;

  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Extent viewBounds_;
  Extent contentBounds_;
  Vector2 prevPosition_;
  Extent prevViewBounds_;
  Extent prevContentBounds_;
  bool hasPrevData_ = false;
  // Listener ids on the linked bars, to unlink exactly what this view added.
  std::weak_ptr<Scrollbar> linkedHorizontal_;
  std::weak_ptr<Scrollbar> linkedVertical_;
  int horizontalListener_ = 0;
  int verticalListener_ = 0;
};

}  // namespace engine
