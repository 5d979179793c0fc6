// A long-press detector: logs the press, the release, and once per press a hold longer than Ping
// seconds of game time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

class MyEvent : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler {
 public:
  static constexpr const char* TYPE_NAME = "MyEvent";
  std::string TypeName() const override { return TYPE_NAME; }

  // Long-press time in seconds; a hold counts when it lasts strictly longer.
  float Ping = 0;

  // Starts (true) or cancels (false) the timing of a press from scripts or event bindings.
  void LongPress(bool bStart);
  bool isStart() const { return isStart_; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void Update() override;
  void Transfer(engine::Fields& fields) override;

 private:
  bool isStart_ = false;
  double lastTime_ = 0;
};
