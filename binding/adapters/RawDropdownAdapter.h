// The drop-down adapter a view binding makes for a drop-down it lists.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/Dropdown.h"

namespace Morvel {

class RawDropdownAdapter : public RawAdapterBase, public DataConsumerT<int>, public DataProducerT<int> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.RawDropdownAdapter";
  // Listens to the drop-down's changes from now on.
  RawDropdownAdapter(std::shared_ptr<engine::Dropdown> target, std::string bindTo);
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::Dropdown> target;

  void SetValue(int v) override;
  const std::function<void(int)>& OnValueChange() const override { return onValueChange_; }
  void SetOnValueChange(std::function<void(int)> callback) override { onValueChange_ = std::move(callback); }

 private:
  std::function<void(int)> onValueChange_;
  Lifeline lifeline_;
};

}  // namespace Morvel
