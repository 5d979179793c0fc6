// Copies a child's size delta each frame until that size has a height, then stops: the child's size
// is often known only after a layout pass or two.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

class MyFitter : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyFitter";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::GameObject> Child;

  bool done() const { return flag_; }

  void Update() override;
  void Transfer(engine::Fields& fields) override;

 private:
  bool flag_ = false;
};
