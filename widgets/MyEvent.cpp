// Long-press detection on the scaled game clock.
#include "widgets/MyEvent.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void MyEvent::OnPointerDown(engine::PointerEventData&) {
  isStart_ = true;
  lastTime_ = engine::Time::time();
  engine::Debug::Log("按下");
}

void MyEvent::OnPointerUp(engine::PointerEventData&) {
  if (isStart_) {
    isStart_ = false;
    lastTime_ = engine::Time::time();
  }
  engine::Debug::Log("抬起");
}

void MyEvent::Update() {
  if (!isStart_) return;
  if (engine::Time::time() - lastTime_ > Ping) {
    // Timing stops here, so a hold is reported once however long it lasts.
    isStart_ = false;
    engine::Debug::Log("长按");
  }
}

void MyEvent::LongPress(bool bStart) {
  isStart_ = bStart;
  lastTime_ = engine::Time::time();
}

void MyEvent::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("Ping", Ping);
}
