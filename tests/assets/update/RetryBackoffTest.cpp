// The updater's pauses between tries: doubling to a ceiling, shortened by at most half at random, read
// from the settings.
#include "assets/update/RetryBackoff.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Settings.h"

namespace {

using MyUtils::RetryBackoff;

std::vector<double> Pauses(RetryBackoff& backoff, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i)
    out.push_back(backoff.NextPause());
  return out;
}

TEST(RetryBackoff, DoublesFromTheFirstPauseToTheCeilingAndJitterTakesOffAtMostHalf) {
  struct Case {
    const char* what;
    double initial;
    double max;
    double random;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"no jitter", 0.5, 30, 0.0, {0.5, 1, 2, 4, 8, 16, 30, 30, 30}},
      {"the most jitter", 0.5, 30, 1.0, {0.25, 0.5, 1, 2, 4, 8, 15, 15, 15}},
      {"halfway", 1, 5, 0.5, {0.75, 1.5, 3, 3.75}},
      {"a ceiling below the first pause", 4, 1, 0.0, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RetryBackoff backoff(c.initial, c.max, [&] { return c.random; });
    std::vector<double> pauses = Pauses(backoff, static_cast<int>(c.expected.size()));
    ASSERT_EQ(pauses.size(), c.expected.size());
    for (size_t i = 0; i < pauses.size(); ++i)
      EXPECT_DOUBLE_EQ(pauses[i], c.expected[i]) << "pause " << i;
    EXPECT_EQ(backoff.failures(), static_cast<int>(c.expected.size()));
  }
}

TEST(RetryBackoff, ASuccessStartsTheNextFailureFromTheFirstPause) {
  RetryBackoff backoff(0.5, 30, [] { return 0.0; });
  Pauses(backoff, 5);
  backoff.Reset();
  EXPECT_EQ(backoff.failures(), 0);
  EXPECT_DOUBLE_EQ(backoff.NextPause(), 0.5);
}

TEST(RetryBackoff, ClientsThatFailTogetherComeBackSpreadOut) {
  std::set<double> firstPauses;
  for (int client = 0; client < 50; ++client) {
    RetryBackoff backoff(0.5, 30);
    double pause = backoff.NextPause();
    EXPECT_GE(pause, 0.25);
    EXPECT_LE(pause, 0.5);
    firstPauses.insert(pause);
  }
  EXPECT_GT(firstPauses.size(), 10u);
}

TEST(RetryBackoff, ReadsItsSettingsAndReplacesWhatIsNotAPositiveNumber) {
  struct Case {
    const char* initial;
    const char* max;
    double expectedInitial;
    double expectedMax;
  };
  const Case cases[] = {
      {"", "", 0.5, 30},          {"2", "5", 2, 5},        {"0.25", "60", 0.25, 60}, {"0", "-1", 0.5, 30},
      {"fast", "1e999", 0.5, 30}, {"nan", "3 s", 0.5, 30}, {"1,5", "10", 0.5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.initial) + " / " + c.max);
    engine::Settings::Set(RetryBackoff::INITIAL_SETTING, c.initial);
    engine::Settings::Set(RetryBackoff::MAX_SETTING, c.max);
    RetryBackoff backoff = RetryBackoff::FromSettings();
    EXPECT_DOUBLE_EQ(backoff.initialSeconds(), c.expectedInitial);
    EXPECT_DOUBLE_EQ(backoff.maxSeconds(), c.expectedMax);
  }
  engine::Settings::Set(RetryBackoff::INITIAL_SETTING, "");
  engine::Settings::Set(RetryBackoff::MAX_SETTING, "");
}

}  // namespace
