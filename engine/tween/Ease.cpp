// The easing curves and the ease factory.
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Turns linear progress into eased progress, and wraps curves as functions of time and duration.
// EaseValue clamps its input once and then picks a formula by ease, leaving the bounce, quadratic
// in-out and flash shapes to small helpers. The EaseFactory methods return closures that keep
// their settings by value: FromCurve divides time by duration itself, while StopMotion first
// rounds time down to a frame and then asks the inner ease.
constexpr double PI = 3.14159265358979323846;

// Four parabolas of equal steepness, each shifted to its own low point and lifted by a constant. N
// equals D squared, so neighbouring arcs meet at 1: at t = 2 / D the second gives 0.25 + 0.75, and
// at t = 1 the last gives 0.015625 + 0.984375.
double OutBounce(double t) {
  constexpr double N = 7.5625, D = 2.75;
  if (t < 1 / D) return N * t * t;
  if (t < 2 / D) {
    t -= 1.5 / D;
    return N * t * t + 0.75;
  }
  if (t < 2.5 / D) {
    t -= 2.25 / D;
    return N * t * t + 0.9375;
  }
  t -= 2.625 / D;
  return N * t * t + 0.984375;
}

double InOutQuad(double t) {
  return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// A flash: the value drops to the start and climbs back `flashes` times on its way to the end, the
// peaks following `base`.
double Flashing(double base, double overshoot) {
  // The count must be whole so that the cosine is 1 or -1 at base 1 and the curve ends on 1. The
  // default overshoot 1.70158 rounds to 2, which puts zeros at base 0.25 and 0.75.
  double flashes = std::max(1.0, std::round(overshoot));
  return base * std::fabs(std::cos(flashes * PI * base));
}

}  // namespace

double EaseValue(Ease ease, double t, double overshoot, double period) {
  // Past 1 the circular eases would take the root of a negative number, and StopMotion passes an
  // unclamped ratio.
  t = std::clamp(t, 0.0, 1.0);
  const double s = overshoot;
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InSine:
      return 1 - std::cos(t * PI / 2);
    case Ease::OutSine:
      return std::sin(t * PI / 2);
    case Ease::InOutSine:
      return -(std::cos(PI * t) - 1) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart:
      return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint:
      return std::pow(t, 5);
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint:
      return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case Ease::InExpo:
      // 2 to the power -10 is about 0.001, not 0, so the start is set by hand.
      return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InElastic: {
      if (t == 0 || t == 1) return t;
      double p = period > 0 ? period : 0.3;
      return -std::pow(2, 10 * t - 10) * std::sin((t - 1 - p / 4) * 2 * PI / p);
    }
    case Ease::OutElastic: {
      if (t == 0 || t == 1) return t;
      double p = period > 0 ? period : 0.3;
      return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * PI / p) + 1;
    }
    case Ease::InOutElastic: {
      if (t == 0 || t == 1) return t;
      double p = period > 0 ? period : 0.45;
      double wave = std::sin((2 * t - 1 - p / 4) * 2 * PI / p);
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * wave) / 2 : std::pow(2, -20 * t + 10) * wave / 2 + 1;
    }
    case Ease::InBack:
      // Negative until t passes s / (s + 1), about 0.63 for the default overshoot.
      return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack:
      return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
    case Ease::InOutBack: {
      double c = s * 1.525;
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c + 1) * 2 * t - c)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      return Flashing(t, s);
    case Ease::InFlash:
      return Flashing(t * t, s);
    case Ease::OutFlash:
      return Flashing(t * (2 - t), s);
    case Ease::InOutFlash:
      return Flashing(InOutQuad(t), s);
  }
  // Reached when a stored integer matches no enumerator; the ease is then linear.
  return t;
}

// A zero or negative duration counts as finished, which also avoids dividing by zero. The curve's
// result is passed on unclamped.
EaseFunction EaseFactory::FromCurve(std::function<double(double)> curve) {
  return [curve = std::move(curve)](double time, double duration) {
    return curve(duration > 0 ? std::clamp(time / duration, 0.0, 1.0) : 1.0);
  };
}

EaseFunction EaseFactory::StopMotion(int framesPerSecond, Ease ease, double overshoot, double period) {
  return StopMotion(framesPerSecond, [ease, overshoot, period](double time, double duration) {
    return EaseValue(ease, duration > 0 ? time / duration : 1.0, overshoot, period);
  });
}

EaseFunction EaseFactory::StopMotion(int framesPerSecond, EaseFunction ease) {
  const double fps = std::max(1, framesPerSecond);
  return [fps, ease = std::move(ease)](double time, double duration) {
    // The end is handled before rounding because it may fall between frames: at 10 frames per
    // second a 0.25 s tween would otherwise stop on the frame at 0.2 s.
    if (time >= duration) return ease(duration, duration);
    // The allowance keeps a time that lands on a frame through summed frame times on that frame.
    double held = std::floor(time * fps + 1e-6) / fps;
    return ease(held, duration);
  };
}

}  // namespace engine
