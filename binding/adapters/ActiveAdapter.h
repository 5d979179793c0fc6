// Shows or hides a scene object by a bound value: equal to a target text, or (GreateThan) at least
// a target number.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"

namespace Morvel {

class ActiveAdapter : public AdapterBaseT<engine::GameObject>,
                      public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.ActiveAdapter";
  std::string TargetValue;
  bool GreateThan = false;

  // Without GreateThan: active exactly when v equals TargetValue. With it: inactive below
  // TargetValue, active otherwise, and inactive when either side is not a decimal integer.
  void SetValue(std::optional<std::string> v) override;
  void Transfer(engine::Fields& fields) override;
};

}  // namespace Morvel
