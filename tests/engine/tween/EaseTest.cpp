// Every named ease against known values, and the ease factory's stop-motion.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// One row of the table below: an ease and the five results that the main test compares against it.
struct EaseCase {
  Ease ease;
  // At linear progress 0, 0.25, 0.5, 0.75 and 1.
  std::array<double, 5> values;
};

TEST(EaseTest, EveryEaseMeetsItsKnownValues) {
  // Outside the flash family an Out row mirrors its In row, Out(p) = 1 - In(1 - p), which helps
  // when checking a number: OutQuad at 0.25 is 1 - 0.5625 = 0.4375.
  const EaseCase cases[] = {
      {Ease::Linear, {0, 0.25, 0.5, 0.75, 1}},
      {Ease::InQuad, {0, 0.0625, 0.25, 0.5625, 1}},
      {Ease::OutQuad, {0, 0.4375, 0.75, 0.9375, 1}},
      {Ease::InOutQuad, {0, 0.125, 0.5, 0.875, 1}},
      {Ease::InSine, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
      {Ease::OutSine, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
      {Ease::InOutSine, {0, 0.146446609, 0.5, 0.853553391, 1}},
      {Ease::InCubic, {0, 0.015625, 0.125, 0.421875, 1}},
      {Ease::OutCubic, {0, 0.578125, 0.875, 0.984375, 1}},
      {Ease::InOutCubic, {0, 0.0625, 0.5, 0.9375, 1}},
      {Ease::InQuart, {0, 0.00390625, 0.0625, 0.31640625, 1}},
      {Ease::OutQuart, {0, 0.68359375, 0.9375, 0.99609375, 1}},
      {Ease::InOutQuart, {0, 0.03125, 0.5, 0.96875, 1}},
      {Ease::InQuint, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
      {Ease::OutQuint, {0, 0.762695312, 0.96875, 0.999023438, 1}},
      {Ease::InOutQuint, {0, 0.015625, 0.5, 0.984375, 1}},
      {Ease::InExpo, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
      {Ease::OutExpo, {0, 0.823223305, 0.96875, 0.994475728, 1}},
      {Ease::InOutExpo, {0, 0.015625, 0.5, 0.984375, 1}},
      {Ease::InCirc, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
      {Ease::OutCirc, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
      {Ease::InOutCirc, {0, 0.0669872981, 0.5, 0.933012702, 1}},
      {Ease::InElastic, {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
      {Ease::OutElastic, {0, 0.911611652, 1.015625, 1.00552427, 1}},
      {Ease::InOutElastic, {0, 0.0119694444, 0.5, 0.988030556, 1}},
      {Ease::InBack, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
      {Ease::OutBack, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
      {Ease::InOutBack, {0, -0.0996818437, 0.5, 1.09968184, 1}},
      {Ease::InBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
      {Ease::OutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
      {Ease::InOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
      // Two flashes by default (the overshoot rounded): down to the start at each quarter of the
      // base curve's way.
      {Ease::Flash, {0, 0, 0.5, 0, 1}},
      {Ease::InFlash, {0, 0.0577424708, 0, 0.519682237, 1}},
      {Ease::OutFlash, {0, 0.404197295, 0, 0.866137062, 1}},
      {Ease::InOutFlash, {0, 0.0883883476, 0.5, 0.618718434, 1}},
  };
  const double at[] = {0, 0.25, 0.5, 0.75, 1};
  for (const auto& c : cases) {
    for (size_t i = 0; i < 5; ++i) {
      // The table is rounded to nine significant digits, an error of up to 5e-9 for values just
      // above 1, so 1e-8 leaves room for the rounding and little else.
      EXPECT_NEAR(EaseValue(c.ease, at[i]), c.values[i], 1e-8)
          << "ease " << static_cast<int>(c.ease) << " at " << at[i];
    }
    // Without the clamp InQuad would give 4 here, and 1 at progress -1.
    EXPECT_DOUBLE_EQ(EaseValue(c.ease, 2), 1) << "progress is clamped";
    EXPECT_NEAR(EaseValue(c.ease, -1), 0, 1e-12) << "progress is clamped";
  }
}

TEST(EaseTest, OvershootAndPeriodShapeTheirEases) {
  // With overshoot 0 the back formula p * p * ((s + 1) * p - s) shrinks to p cubed, and 0.5 cubed
  // is 0.125.
  EXPECT_DOUBLE_EQ(EaseValue(Ease::InBack, 0.5, 0), 0.125) << "no overshoot is a cubic";
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5, 1), 0, 1e-12) << "one flash is at the start half way";
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.25, 1), 0.25 * std::sqrt(0.5), 1e-12);
  // The overshoot passed here equals the default, so a difference can come from the period alone.
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.25, 1.70158, 0.5), EaseValue(Ease::OutElastic, 0.25));
}

TEST(EaseTest, StopMotionHoldsEachFrame) {
  // Four frames a second hold progress in steps of 0.25: time 0.3 lies in the frame begun at 0.25,
  // and 0.99 still shows 0.75. The end itself must give 1.
  auto fourFps = engine::EaseFactory::StopMotion(4, Ease::Linear);
  struct Case {
    double time, expected;
  };
  for (auto c : {Case{0, 0}, Case{0.2, 0}, Case{0.25, 0.25}, Case{0.3, 0.25}, Case{0.6, 0.5},
                 Case{0.99, 0.75}, Case{1, 1}}) {
    EXPECT_DOUBLE_EQ(fourFps(c.time, 1), c.expected) << "at " << c.time;
  }
  auto overCurve =
      engine::EaseFactory::StopMotion(2, engine::EaseFactory::FromCurve([](double t) { return t * t; }));
  // Time is held before the curve is applied: 0.7 falls back to 0.5, whose square is 0.25.
  // Squaring first would give 0.49.
  EXPECT_DOUBLE_EQ(overCurve(0.7, 1), 0.25);
}

}  // namespace
