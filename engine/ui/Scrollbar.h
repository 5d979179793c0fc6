// The scroll bar widget: the handle's share of the track and its position.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"

namespace engine {

// A scroll bar: `size` is the handle's share of the track, `value` its position, both 0 to 1.
class Scrollbar : public Behaviour {
 public:
  std::string TypeName() const override { return "Scrollbar"; }
  float size() const { return size_; }
  void SetSize(float size);
  float value() const { return value_; }
  void SetValue(float value);
  // The handle's layout rectangle follows size and value along x when set.
  std::shared_ptr<RectTransform> handleRect;
  void Transfer(Fields& fields) override;

 private:
  void UpdateHandle();
  float size_ = 0.2f;
  float value_ = 0;
};

}  // namespace engine
