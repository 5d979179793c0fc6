// The single black line drawn over a view's drawing area.
#include "widgets/MyDrawLine.h"

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/ui/Input.h"

namespace {

// Builds one line from a template and feeds it points in world space. Enter must have made the
// line before Paint can add to it, and the enter flag gates the painting. The counter i_ ties the
// calls together: Paint raises it and writes the newest point, while Click and the making of a
// line set it to zero.
constexpr float START_WIDTH = 0.1f;
constexpr float END_WIDTH = 0.05f;

}  // namespace

void MyDrawLine::Enter() {
  enterFlag_ = true;
  if (!engine::IsNull(clone_) || engine::IsNull(target)) return;
  clone_ = engine::Instantiate(target, transform());
  clone_->transform()->SetPosition(target->transform()->position());
  clone_->transform()->SetRotation(engine::Quaternion::identity());
  clone_->SetActive(true);
  line_ = clone_->GetComponent<engine::LineRenderer>();
  // A template without a line renderer still leaves its copy in place, and Paint then does
  // nothing.
  if (line_ == nullptr) return;
  if (auto material = line_->material()) material->SetColor("_BaseColor", engine::Color::black());
  line_->SetStartWidth(START_WIDTH);
  line_->SetEndWidth(END_WIDTH);
  i_ = 0;
}

void MyDrawLine::Exit() {
  enterFlag_ = false;
}

void MyDrawLine::Click() {
  // The old points stay visible until the next Paint(), which cuts the count to one.
  i_ = 0;
}

void MyDrawLine::Paint() {
  if (!enterFlag_ || line_ == nullptr) return;
  i_ += 1;
  // The count must grow before the point is set, as the new index i_ - 1 exists just from then on:
  // the third call sets the count to 3 and fills index 2.
  line_->SetPositionCount(i_);
  const engine::Vector3 pointer = engine::Input::mousePosition();
  const engine::Vector3 screen(pointer.x, pointer.y, DEPTH);
  auto camera = engine::Camera::main();
  // Without a main camera the screen position is used as it is.
  line_->SetPosition(i_ - 1, camera != nullptr ? camera->ScreenToWorldPoint(screen) : screen);
}

void MyDrawLine::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("target", target);
  fields("PaintRect", PaintRect);
}
