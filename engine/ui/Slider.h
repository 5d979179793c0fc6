// The slider widget: a value between a minimum and a maximum, optionally whole numbers only, shown
// by a fill rectangle growing from the start of the track and a handle at the value. Pressing the
// track jumps the handle under the pointer; dragging moves it with the pointer (pressing the handle
// itself keeps the point it was taken by under the pointer). Every change of the value raises
// onValueChanged with the new value.
#pragma once

#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using SliderEvent = UIEvent<float>;

  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  float minValue() const { return minValue_; }
  // Changing a bound clamps the value into the new range (raising onValueChanged if it moves).
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);

  // Always within [minValue, maxValue], and whole when wholeNumbers is set.
  float value() const;
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a share of the range, 0 to 1 (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  // The fill spans from the track's start to the value; its parent is the fill's track.
  std::shared_ptr<RectTransform> fillRect() const { return fillRect_.lock(); }
  void SetFillRect(const std::shared_ptr<RectTransform>& rect);
  // The handle sits at the value; its parent is the track that presses and drags measure against.
  std::shared_ptr<RectTransform> handleRect() const { return handleRect_.lock(); }
  void SetHandleRect(const std::shared_ptr<RectTransform>& rect);

  SliderEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;

 private:
  int Axis() const;
  bool Reversed() const;
  float ClampValue(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& eventData) const;
  // Moves the value to where the pointer is on the track, less the grab offset.
  void UpdateDrag(const PointerEventData& eventData);
  std::shared_ptr<RectTransform> ClickRect() const;

  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  std::weak_ptr<RectTransform> fillRect_;
  std::weak_ptr<RectTransform> handleRect_;
  SliderEvent onValueChanged_;
  Vector2 grabOffset_;
};

}  // namespace engine
