// A call a clip makes at one of its times: the method `functionName`, called by name on the
// components of the animated object, with whichever parameter its signature takes.
#pragma once

#include <string>

namespace engine {

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  bool operator==(const AnimationEvent&) const = default;
};

}  // namespace engine
