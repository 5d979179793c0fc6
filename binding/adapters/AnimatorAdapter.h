// Gives the target animator the controller a bound value names, loaded through the asset manager
// from "animations/<name>.controller".
#pragma once

#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/media/Animator.h"

namespace Morvel {

class AnimatorAdapter : public AdapterBaseT<engine::Animator>,
                        public DataConsumerT<std::optional<std::string>> {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.AnimatorAdapter";
  static constexpr const char* PATH_FORMAT = "animations/{}.controller";
  // An empty or missing value changes nothing; a controller that does not load still replaces the
  // current one (the animator then runs none).
  void SetValue(std::optional<std::string> v) override;
};

}  // namespace Morvel
