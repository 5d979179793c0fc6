// Button content that sinks two units while pressed. Down, Up and MoveOut are bound to the view's
// pointer-down, pointer-up and pointer-exit events.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class MyButton : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyButton";
  std::string TypeName() const override { return TYPE_NAME; }

  // The part of the button that moves.
  std::shared_ptr<engine::GameObject> Content;
  // Free data for scripts; the button never reads it.
  std::string myData;

  // Places the content below its resting height; pressing again does not sink it further.
  void Down();
  void Up();
  void MoveOut();

  void Start() override;
  void Transfer(engine::Fields& fields) override;

 private:
  void PlaceAt(float y);

  float preY_ = 0;
  engine::Vector3 localPosition_;
};
