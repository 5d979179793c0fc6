// RawInputFieldAdapter: field text both ways, without a scene object of its own.
#include "binding/adapters/RawInputFieldAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

RawInputFieldAdapter::RawInputFieldAdapter(std::shared_ptr<engine::InputField> target, std::string bindTo)
    : target_(std::move(target)) {
  BindTo = std::move(bindTo);
  Checked(target_, "target")
      .onValueChanged()
      .AddListener(lifeline_.Guard(this, [this](const std::string& text) {
        if (onValueChange_) onValueChange_(text);
      }));
}

void RawInputFieldAdapter::SetValue(std::optional<std::string> v) {
  Checked(target_, "target").SetText(v.value_or(std::string()));
}

}  // namespace Morvel
