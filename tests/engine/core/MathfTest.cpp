// The maths helpers scripts animate with, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Math.h"

namespace {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// Each case wraps its call in a function returning float, so integer and bool results can share
// one table and one tolerance; true compares as 1.
TEST(MathfTest, FunctionsGiveKnownValues) {
  struct Case {
    const char* name;
    std::function<float()> fn;
    float expected;
  };
  // Some values follow from a rule worth knowing. PingPong(3, 2) goes 2 out and 1 back, giving 1.
  // LerpAngle does not wrap its result: 350 + 20 * 0.5 = 360, not 0. SmoothStep at 0.25 is 3 *
  // 0.0625 - 2 * 0.015625 = 0.15625. Gamma inside the range keeps the sign, 0.5 squared giving
  // -0.25, and beyond it returns the input. An empty InverseLerp range gives 0 rather than a
  // division by zero.
  const Case cases[] = {
      {"LerpUnclamped past the end", [] { return Mathf::LerpUnclamped(0, 10, 1.5f); }, 15},
      {"LerpUnclamped before the start", [] { return Mathf::LerpUnclamped(0, 10, -0.5f); }, -5},
      {"InverseLerp inside", [] { return Mathf::InverseLerp(10, 20, 15); }, 0.5f},
      {"InverseLerp clamps", [] { return Mathf::InverseLerp(10, 20, 40); }, 1},
      {"InverseLerp of an empty range", [] { return Mathf::InverseLerp(3, 3, 5); }, 0},
      {"PingPong going out", [] { return Mathf::PingPong(1.5f, 2); }, 1.5f},
      {"PingPong coming back", [] { return Mathf::PingPong(3, 2); }, 1},
      {"Repeat wraps", [] { return Mathf::Repeat(7.5f, 3); }, 1.5f},
      {"Repeat of a negative", [] { return Mathf::Repeat(-1, 3); }, 2},
      {"MoveTowards stops on the target", [] { return Mathf::MoveTowards(9, 10, 5); }, 10},
      {"MoveTowards steps", [] { return Mathf::MoveTowards(0, 10, 3); }, 3},
      {"MoveTowardsAngle the short way across 0", [] { return Mathf::MoveTowardsAngle(350, 10, 5); }, 355},
      {"MoveTowardsAngle reaches", [] { return Mathf::MoveTowardsAngle(350, 10, 30); }, 10},
      {"DeltaAngle across 0", [] { return Mathf::DeltaAngle(350, 10); }, 20},
      {"DeltaAngle backwards", [] { return Mathf::DeltaAngle(10, 350); }, -20},
      {"LerpAngle across 0", [] { return Mathf::LerpAngle(350, 10, 0.5f); }, 360},
      {"SmoothStep midpoint", [] { return Mathf::SmoothStep(0, 10, 0.5f); }, 5},
      {"SmoothStep quarter", [] { return Mathf::SmoothStep(0, 1, 0.25f); }, 0.15625f},
      {"Sign of zero", [] { return Mathf::Sign(0); }, 1},
      {"Sign of a negative", [] { return Mathf::Sign(-3); }, -1},
      {"Clamp01", [] { return Mathf::Clamp01(1.7f); }, 1},
      {"Gamma inside the range", [] { return Mathf::Gamma(-0.5f, 1, 2); }, -0.25f},
      {"Gamma beyond the range", [] { return Mathf::Gamma(3, 1, 2); }, 3},
      {"Log base 2", [] { return Mathf::Log(8, 2); }, 3},
      {"Log natural", [] { return Mathf::Log(std::exp(2.0f)); }, 2},
      {"ClosestPowerOfTwo rounds down", [] { return float(Mathf::ClosestPowerOfTwo(5)); }, 4},
      {"ClosestPowerOfTwo halfway goes up", [] { return float(Mathf::ClosestPowerOfTwo(6)); }, 8},
      {"ClosestPowerOfTwo of one", [] { return float(Mathf::ClosestPowerOfTwo(1)); }, 1},
      {"ClosestPowerOfTwo of zero", [] { return float(Mathf::ClosestPowerOfTwo(0)); }, 0},
      {"NextPowerOfTwo", [] { return float(Mathf::NextPowerOfTwo(17)); }, 32},
      {"NextPowerOfTwo of a power", [] { return float(Mathf::NextPowerOfTwo(16)); }, 16},
      {"IsPowerOfTwo of 64", [] { return float(Mathf::IsPowerOfTwo(64)); }, 1},
      {"IsPowerOfTwo of 12", [] { return float(Mathf::IsPowerOfTwo(12)); }, 0},
      {"IsPowerOfTwo of 0", [] { return float(Mathf::IsPowerOfTwo(0)); }, 0},
      {"Approximately within tolerance", [] { return float(Mathf::Approximately(1.0f, 1.0f + 1e-7f)); }, 1},
      {"Approximately far apart", [] { return float(Mathf::Approximately(1.0f, 1.001f)); }, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.fn(), c.expected, 1e-4f) << c.name;
}

// The velocity is passed by reference and carried from call to call, so a caller has to keep one
// variable per animated value and leave it alone between frames.
TEST(MathfTest, SmoothDampApproachesWithoutOvershootAndKeepsItsVelocity) {
  float velocity = 0;
  float value = 0;
  float previous = 0;
  // 60 frames of 1/30 second make 2 seconds, more than six times the smoothing time of 0.3, which
  // is enough to settle within 0.01. The checks inside the loop demand that the value neither
  // falls back nor passes 10.
  for (int frame = 0; frame < 60; ++frame) {
    value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 30);
    EXPECT_GE(value, previous) << "frame " << frame;
    EXPECT_LE(value, 10.0f) << "frame " << frame;
    previous = value;
  }
  EXPECT_NEAR(value, 10, 0.01f);
  // A speed cap shortens the first step of a far target: the spring aims at most
  // maxSpeed * smoothTime away.
  velocity = 0;
  EXPECT_NEAR(Mathf::SmoothDamp(0, 100, velocity, 1, Mathf::Infinity, 0.1f), 1.7263f, 1e-3f);
  EXPECT_NEAR(velocity, 32.76f, 0.01f);
  // The call before left about 32.76 here, which would push this first step forward. With a cap of
  // 2 and a smoothing time of 1 the target counts as 2 away instead of 100, so the step is about a
  // fiftieth of the uncapped one: 1.7263 / 50 is roughly 0.0345, within the tolerance.
  velocity = 0;
  EXPECT_NEAR(Mathf::SmoothDamp(0, 100, velocity, 1, 2, 0.1f), 0.0344f, 1e-3f);
}

TEST(MathfTest, VectorsMoveTowardsAndSmoothDampAlongTheLine) {
  // The distance is 5, so a step of 2.5 covers half of each axis. In the next case the step of 5
  // is longer than the distance of 1 and must end on the target, not beyond it.
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), Vector2(1.5f, 2));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 5), Vector3(0, 0, 1));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 0, 0}, 2), Vector3(4, 0, 0));
  Vector3 velocity;
  Vector3 value;
  // 90 frames of 1/30 second are 3 seconds, fifteen smoothing times, so both axes have settled by
  // the checks below.
  for (int frame = 0; frame < 90; ++frame)
    value = Vector3::SmoothDamp(value, {3, 4, 0}, velocity, 0.2f, Mathf::Infinity, 1.0f / 30);
  EXPECT_NEAR(value.x, 3, 0.01f);
  EXPECT_NEAR(value.y, 4, 0.01f);
  // Along the straight line, never beside it.
  EXPECT_NEAR(value.x / value.y, 0.75f, 1e-3f);
}

}  // namespace
