/*
 * Steps a manual clock by hand between frames to check that the time scale stretches or stops game
 * time but leaves unscaled time alone.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

TEST(GameClock, ScaledTimeStopsWhileTimeScaleIsZero) {
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
  engine::Time::Reset();
  engine::Time::BeginFrame();
  clock->Advance(0.5);
  engine::Time::BeginFrame();
  EXPECT_DOUBLE_EQ(engine::Time::time(), 0.5);
  engine::Time::SetTimeScale(0);
  clock->Advance(2);
  engine::Time::BeginFrame();
  EXPECT_DOUBLE_EQ(engine::Time::time(), 0.5);
  EXPECT_DOUBLE_EQ(engine::Time::unscaledTime(), 2.5);
  EXPECT_DOUBLE_EQ(engine::Time::deltaTime(), 0);
  engine::Time::SetTimeScale(2);
  clock->Advance(1);
  engine::Time::BeginFrame();
  // One second at scale 2 adds 2 to the 0.5 held while stopped.
  EXPECT_DOUBLE_EQ(engine::Time::time(), 2.5);
  EXPECT_EQ(engine::Time::frameCount(), 4);
  engine::Time::SetTimeScale(1);
}

}  // namespace
