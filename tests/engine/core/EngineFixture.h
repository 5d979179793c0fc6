// A fresh engine per test: no objects, no routines, a manual clock at zero, quiet terminal.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    clock = std::make_shared<engine::ManualClock>();
    engine::Time::SetClock(clock);
    engine::Time::Reset();
  }
  void TearDown() override { engine::Engine::ResetForTests(); }

  // One frame after `seconds` of real time.
  void Frame(double seconds = 0.1) {
    clock->Advance(seconds);
    engine::Engine::RunFrame();
  }

  std::shared_ptr<engine::ManualClock> clock;
};
