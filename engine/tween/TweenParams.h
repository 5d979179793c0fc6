// Settings shared by several tweens: fill one and apply it to each with Tween::SetAs. Every field is
// applied; the target and the id only when set.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenEnums.h"

namespace engine {

struct TweenParams {
  Ease ease = Ease::Linear;
  double overshoot = DEFAULT_OVERSHOOT;
  double period = 0;
  // When set, replaces the named ease.
  EaseFunction customEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  bool autoKill = true;
  std::string id;
  std::weak_ptr<Object> target;
  UpdateType updateType = UpdateType::Normal;
  bool independentOfTimeScale = false;
  bool relative = false;
  std::function<void()> onStart, onPlay, onPause, onRewind, onUpdate, onStepComplete, onComplete, onKill;
};

}  // namespace engine
