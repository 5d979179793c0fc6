// The input field adapter a view binding makes for an input field it lists.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/InputField.h"

namespace Morvel {

class RawInputFieldAdapter : public RawAdapterBase,
                             public DataConsumerT<std::optional<std::string>>,
                             public DataProducerT<std::string> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.RawInputFieldAdapter";
  // Listens to the field's edits from now on.
  RawInputFieldAdapter(std::shared_ptr<engine::InputField> target, std::string bindTo);
  std::string TypeName() const override { return TYPE_NAME; }

  void SetValue(std::optional<std::string> v) override;
  const std::function<void(std::string)>& OnValueChange() const override { return onValueChange_; }
  void SetOnValueChange(std::function<void(std::string)> callback) override {
    onValueChange_ = std::move(callback);
  }
  const std::shared_ptr<engine::InputField>& target() const { return target_; }

 private:
  std::shared_ptr<engine::InputField> target_;
  std::function<void(std::string)> onValueChange_;
  Lifeline lifeline_;
};

}  // namespace Morvel
