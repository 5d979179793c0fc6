#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, RunsPostedWorkInOrderAtTheNextDrain) {
  engine::MainThread::Adopt();
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      engine::MainThread::Post([&seen, i] { seen.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(engine::MainThread::Drain(), 100);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(seen[i], i);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  engine::MainThread::Adopt();
  int second = 0;
  engine::MainThread::Post([&] { engine::MainThread::Post([&] { ++second; }); });
  EXPECT_EQ(engine::MainThread::Drain(), 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(engine::MainThread::Pending(), 1);
  engine::MainThread::Drain();
  EXPECT_EQ(second, 1);
}

}  // namespace
