// The tween runner: every running tween of the process, advanced once a frame by the frame loop in
// scaled game time, on the main thread. Tweens started during a frame first move on the next frame.
#pragma once

#include <memory>
#include <string>

#include "engine/tween/TextTween.h"
#include "engine/tween/Tween.h"

namespace engine {

class Tweens {
 public:
  // Starts a text tween from `from` to `to` over `duration` seconds (linear unless eased otherwise).
  static std::shared_ptr<TextTween> Text(const std::shared_ptr<Object>& target, TextTween::Setter setter,
                                         std::string from, std::string to, float duration,
                                         bool richText = true);
  // Starts a tween made elsewhere; a finished or already running one is left as it is.
  static void Play(const std::shared_ptr<Tween>& tween);

  // Completes every running tween of `target` (end values, then callbacks); returns how many.
  static int Complete(const Object* target);
  // Kills every running tween of `target` without completing it; returns how many.
  static int Kill(const Object* target);
  static bool IsTweening(const Object* target);
  static int ActiveCount();

  // Advances every running tween by `deltaTime` seconds; the frame loop calls it at the start of
  // each frame, so a value written here is drawn in the same frame.
  static void Update(double deltaTime);
  // Forgets every tween without completing it.
  static void Clear();
};

}  // namespace engine
