// Plays the animator state a bound value names, from its start, on layer 0.
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/media/Animator.h"

namespace Morvel {

class AnimationAdapter : public AdapterBaseT<engine::Animator>,
                         public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.AnimationAdapter";
  // An empty or missing value plays nothing.
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
