// An engine test of tweens: what is logged as an error or an exception while it runs (a setter that
// fails is logged, not thrown on), and no tween left running for the next test.
#pragma once

#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

class TweenFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previousLog_ = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception || type == engine::LogType::Error) errors.push_back(message);
        });
  }
  void TearDown() override {
    engine::Debug::SetLogCallback(previousLog_);
    engine::Tweens::Clear();
    EngineTest::TearDown();
  }

  std::vector<std::string> errors;

 private:
  engine::Debug::Callback previousLog_;
};
