// Shows a progress value on a scroll bar's size. With `Play` active the bar runs to the new size over
// `Delay` seconds, always forwards: a smaller value runs up through full and wraps over to the value
// (ending a thousandth above it). A size below 0.01 is shown as an empty bar with its handle hidden.
#pragma once

#include <memory>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/core/Routine.h"
#include "engine/ui/Scrollbar.h"

class ScrollBarAdapter : public Morvel::AdapterBaseT<engine::Scrollbar>, public Morvel::DataConsumerT<float> {
 public:
  static constexpr const char* TYPE_NAME = "ScrollBarAdapter";
  std::string TypeName() const override { return TYPE_NAME; }

  // The switch of the animation: without it (or with it inactive) sizes are shown at once.
  std::weak_ptr<engine::GameObject> Play;
  float Delay = 1;

  void SetValue(float value) override;
  bool tweening() const { return tween_ && !tween_->isDone(); }

  void Transfer(engine::Fields& fields) override;

 private:
  engine::Routine Run(float from, float to);
  void EmptyCheck();
  void SetHandleActive(bool active);

  std::shared_ptr<engine::Coroutine> tween_;
};
