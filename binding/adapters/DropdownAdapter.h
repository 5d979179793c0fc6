// Binds a drop-down's chosen index both ways: shows the bound index and reports the player's choice.
#pragma once

#include <functional>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/ui/Dropdown.h"

namespace Morvel {

class DropdownAdapter : public AdapterBaseT<engine::Dropdown>,
                        public DataConsumerT<int>,
                        public DataProducerT<int> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.DropdownAdapter";
  // Selects the index; the drop-down reports a change as it always does.
  void SetValue(int v) override;
  const std::function<void(int)>& OnValueChange() const override { return onValueChange_; }
  void SetOnValueChange(std::function<void(int)> callback) override { onValueChange_ = std::move(callback); }

 protected:
  void Start() override;

 private:
  std::function<void(int)> onValueChange_;
  Lifeline lifeline_;
};

}  // namespace Morvel
