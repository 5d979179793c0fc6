// Shows a slider's value as text, pushes it through a text adapter to the view-model, and steps the
// slider by whole numbers for plus and minus buttons.
#pragma once

#include <memory>
#include <string>

#include "binding/adapters/Lifeline.h"
#include "binding/adapters/MyTextAdapter.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class MySlider : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MySlider";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::Slider> slider;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<Morvel::MyTextAdapter> output;

  // Shows the slider's value in its shortest decimal form (3 as "3", 2.5 as "2.5") and pushes it.
  // Runs at start and on every change of the slider's value.
  void UpdateValue();
  // Moves the slider's value by `num`; the slider keeps it within its range.
  void SetValue(int num);

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;

 private:
  Morvel::Lifeline lifeline_;
};
