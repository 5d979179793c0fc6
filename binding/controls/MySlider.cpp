// MySlider: a slider's value as text.
#include "binding/controls/MySlider.h"

#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"
#include "engine/core/Fields.h"

void MySlider::Start() {
  if (engine::IsNull(slider)) return;
  // Every change shows, whether the player drags or a step button calls SetValue.
  slider->onValueChanged().AddListener(lifeline_.Guard(this, [this](float) { UpdateValue(); }));
  UpdateValue();
}

void MySlider::UpdateValue() {
  const std::string shown = Morvel::DecimalText(Morvel::Checked(slider, "slider").value());
  if (!engine::IsNull(text)) text->SetText(shown);
  if (!engine::IsNull(output)) output->SetValue(shown);
}

void MySlider::SetValue(int num) {
  auto& s = Morvel::Checked(slider, "slider");
  s.SetValue(s.value() + static_cast<float>(num));
}

void MySlider::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("slider", slider);
  fields("text", text);
  fields("output", output);
}
