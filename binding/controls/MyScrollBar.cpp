// MyScrollBar: picking a quantity by dragging or stepping.
#include "binding/controls/MyScrollBar.h"

#include <algorithm>
#include <cmath>

#include "binding/adapters/AdapterText.h"
#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventData.h"

// The width is cut to a whole number, so 240.7 gives 240. Without a track maxX_ stays 0 and Share
// returns 0. The handle goes to the left end, but curValue is neither changed nor shown here.
void MyScrollBar::Start() {
  minX_ = 1;
  maxX_ = 0;
  if (!engine::IsNull(slidingArea)) {
    if (auto track = std::dynamic_pointer_cast<engine::RectTransform>(slidingArea->transform()))
      maxX_ = static_cast<int>(track->sizeDelta().x);
  }
  PlaceHandle(1);
  scrollBar_ = GetComponent<engine::Scrollbar>();
}

void MyScrollBar::PlaceHandle(float x) {
  if (!engine::IsNull(point)) point->transform()->SetLocalPosition({x, 0, 0});
}

float MyScrollBar::Share(float x) const {
  return maxX_ > 0 ? x / static_cast<float>(maxX_) : 0.0f;
}

void MyScrollBar::Show() {
  const std::string shown = Morvel::DecimalText(curValue);
  if (!engine::IsNull(valueText)) valueText->SetText(shown);
  if (!engine::IsNull(output)) output->SetValue(shown);
}

// With the handle at 100, a press at 130 stores 30, and a drag to 150 then puts the handle at 120
// instead of jumping to the pointer.
void MyScrollBar::OnPointerDown(engine::PointerEventData& eventData) {
  engine::Vector3 handle = engine::IsNull(point) ? engine::Vector3{} : point->transform()->localPosition();
  offsetPos_ = eventData.position - engine::Vector2{handle.x, handle.y};
}

void MyScrollBar::OnDrag(engine::PointerEventData& eventData) {
  float x = (eventData.position - offsetPos_).x;
  // The upper bound first: on a track narrower than 1 the handle stays at 1.
  if (x > static_cast<float>(maxX_)) x = static_cast<float>(maxX_);
  if (x < static_cast<float>(minX_)) x = static_cast<float>(minX_);
  PlaceHandle(x);
  const float r = Share(x);
  // The far left still picks 1: a quantity of nothing is never offered.
  curValue = std::max(std::floor(r * static_cast<float>(totalValue)), 1.0f);
  Show();
  // The bar fills to the handle's share, not to the rounded number's, so it moves smoothly between
  // numbers.
  if (!engine::IsNull(scrollBar_)) scrollBar_->SetSize(r);
}

// Works from number to handle, the reverse of OnDrag. Stepping 4 by 3 with a total of 10 gives 7,
// a share of 0.7 and, on a track of 200, a handle at 140.
void MyScrollBar::UpdateNum(int num) {
  curValue = std::min(std::max(curValue + static_cast<float>(num), 1.0f), static_cast<float>(totalValue));
  Show();
  const float r = totalValue > 0 ? curValue / static_cast<float>(totalValue) : 0.0f;
  if (!engine::IsNull(scrollBar_)) scrollBar_->SetSize(r);
  PlaceHandle(r * static_cast<float>(maxX_));
}

void MyScrollBar::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("point", point);
  fields("slidingArea", slidingArea);
  fields("valueText", valueText);
  fields("output", output);
  fields("totalValue", totalValue);
  fields("curValue", curValue);
}
