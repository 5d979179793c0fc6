// Easing curves: the standard set by name, the curve evaluation, and eases made from functions
// (custom curves, stop-motion over another ease).
#pragma once

#include <functional>

namespace engine {

// Values are stable: scripts and scene documents store them as integers.
enum class Ease {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InSine,
  OutSine,
  InOutSine,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  // Set by a tween whose ease is a function; evaluated by name it is linear.
  Custom,
};

// The overshoot of the back eases when none is given.
inline constexpr double DEFAULT_OVERSHOOT = 1.70158;

// The eased progress for linear progress `t` (clamped to [0, 1]). Every curve maps 0 to 0 and 1 to
// 1. `overshoot` is how far the back eases pull past their ends, and, rounded (at least 1), how
// many times the flash eases flash; `period` is the elastic eases' period (0: 0.3 for In and Out,
// 0.45 for InOut).
double EaseValue(Ease ease, double t, double overshoot = DEFAULT_OVERSHOOT, double period = 0);

// An ease as a function of the time into one loop and the loop's duration, returning the eased
// progress (1 at the end).
using EaseFunction = std::function<double(double time, double duration)>;

class EaseFactory {
 public:
  // A curve over linear progress 0..1 as an ease.
  static EaseFunction FromCurve(std::function<double(double)> curve);
  // `ease` sampled at `framesPerSecond` only: the value holds between frames, as stop-motion
  // animation does. The end of the tween still shows the end value.
  static EaseFunction StopMotion(int framesPerSecond, Ease ease, double overshoot = DEFAULT_OVERSHOOT,
                                 double period = 0);
  static EaseFunction StopMotion(int framesPerSecond, EaseFunction ease);
};

}  // namespace engine
