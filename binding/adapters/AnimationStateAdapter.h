// Sets the animator trigger a bound value names.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/media/Animator.h"

namespace Morvel {

class AnimationStateAdapter : public AdapterBaseT<engine::Animator>,
                              public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.AnimationStateAdapter";
  // The trigger goes to the animator of the target's object; an empty or missing value sets none.
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
