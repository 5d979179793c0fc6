// The scroll bar widget: a handle sliding along a track. `size` is the handle's share of the track
// and `value` its position, both 0 to 1; a number of steps snaps the value to evenly spaced stops.
// Dragging the handle moves it with the pointer; pressing the track beside the handle pages towards
// the pointer. A scroll view links its bars through onValueChanged; a loading screen uses the size
// alone as a progress bar.
#pragma once

#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using ScrollEvent = UIEvent<float>;

  std::string TypeName() const override { return "Scrollbar"; }
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  float size() const { return size_; }
  void SetSize(float size);
  // The position, snapped to the steps when there are two or more.
  float value() const;
  // Clamps (and snaps) the value; onValueChanged gets the new value when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 or 1: continuous; 2 and up: that many stops from 0 to 1 (at most 11, as scenes author them).
  int numberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int steps);

  // The handle's layout rectangle; its anchors along the bar's axis follow size and value, the other
  // axis's anchors are left as authored. Its parent's rectangle is the track a drag measures against.
  std::shared_ptr<RectTransform> handleRect() const { return handleRect_.lock(); }
  void SetHandleRect(const std::shared_ptr<RectTransform>& rect);

  ScrollEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;

 private:
  int Axis() const;
  bool Reversed() const;
  // The track: the handle's parent rectangle.
  std::shared_ptr<RectTransform> Track() const;
  bool MayDrag(const PointerEventData& eventData) const;
  void Set(float value, bool notify);
  void UpdateVisuals();

  Direction direction_ = Direction::LeftToRight;
  float size_ = 0.2f;
  float value_ = 0;
  int numberOfSteps_ = 0;
  std::weak_ptr<RectTransform> handleRect_;
  ScrollEvent onValueChanged_;
  // Where in the handle (track-local, from the handle's lower-left corner) the drag took hold.
  Vector2 grabOffset_;
};

}  // namespace engine
