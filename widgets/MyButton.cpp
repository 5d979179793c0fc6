// Sinking button content.
#include "widgets/MyButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace {

// How far the content sinks while pressed, in local units.
constexpr float PRESS_DEPTH = 2;

}  // namespace

// The resting position is taken once here, and presses and releases are placed from it, so it must
// be read before the first press.
void MyButton::Start() {
  if (engine::IsNull(Content)) return;
  localPosition_ = Content->transform()->localPosition();
  preY_ = localPosition_.y;
}

// x and z also come from the resting position, so each call puts the content back on them. With a
// resting y of 10, a press gives 8 and a release 10.
void MyButton::PlaceAt(float y) {
  if (engine::IsNull(Content)) return;
  Content->transform()->SetLocalPosition({localPosition_.x, y, localPosition_.z});
}

void MyButton::Down() {
  PlaceAt(preY_ - PRESS_DEPTH);
}

void MyButton::Up() {
  PlaceAt(preY_);
}

void MyButton::MoveOut() {
  PlaceAt(preY_);
}

void MyButton::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Content", Content);
  fields("myData", myData);
}
