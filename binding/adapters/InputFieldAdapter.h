// Binds an input field's text both ways: shows the bound text and reports every edit.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/InputField.h"

namespace Morvel {

class InputFieldAdapter : public AdapterBaseT<engine::InputField>,
                          public DataConsumerT<std::optional<std::string>>,
                          public DataProducerT<std::string> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.InputFieldAdapter";
  // A missing value empties the field.
  void SetValue(std::optional<std::string> v) override;
  const std::function<void(std::string)>& OnValueChange() const override { return onValueChange_; }
  void SetOnValueChange(std::function<void(std::string)> callback) override {
    onValueChange_ = std::move(callback);
  }

 protected:
  void Start() override;

 private:
  std::function<void(std::string)> onValueChange_;
  Lifeline lifeline_;
};

}  // namespace Morvel
