#include "engine/core/MainThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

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

// Collects the exceptions logged while it lives.
struct LoggedExceptions {
  LoggedExceptions() {
    previous = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception) messages.push_back(message);
        });
  }
  ~LoggedExceptions() { engine::Debug::SetLogCallback(previous); }
  std::vector<std::string> messages;
  engine::Debug::Callback previous;
};

TEST(MainThreadQueue, AFailingTaskOrPollerIsLoggedAndTheRestOfTheDrainRuns) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* logged;
  };
  const Case cases[] = {
      {"a standard error", [] { throw std::runtime_error("init retry failed"); },
       "main-thread task: init retry failed"},
      {"not a standard error", [] { throw 42; }, "main-thread task: unknown error"},
  };
  engine::MainThread::Adopt();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ran;
    LoggedExceptions log;
    engine::MainThread::Post([&] { ran.push_back(1); });
    engine::MainThread::Post(c.fault);
    engine::MainThread::Post([&] { ran.push_back(3); });
    EXPECT_EQ(engine::MainThread::Drain(), 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(log.messages, (std::vector<std::string>{c.logged}));
  }

  // A poller that throws does not keep the other pollers or the queue from their turn.
  std::vector<std::string> ran;
  LoggedExceptions log;
  int failing = engine::MainThread::AddPoller([] { throw std::runtime_error("socket gone"); });
  int other = engine::MainThread::AddPoller([&] { ran.push_back("poller"); });
  engine::MainThread::Post([&] { ran.push_back("task"); });
  engine::MainThread::PollAndDrain();
  engine::MainThread::RemovePoller(failing);
  engine::MainThread::RemovePoller(other);
  EXPECT_EQ(ran, (std::vector<std::string>{"poller", "task"}));
  EXPECT_EQ(log.messages, (std::vector<std::string>{"main-thread poller: socket gone"}));
}

// The idle wait between frames: a wake during a wait reaches the waiter, once for a burst; one that
// comes while nobody waits (the frame is running) reaches no waiter and ends the next wait before it
// starts. A wake that comes during a wait is followed, once the wait is over, by posts that must end
// the next wait again: were they dropped, it would last to its deadline with work queued.
TEST(MainThreadIdle, WakesReachTheWaiterOnlyDuringAWaitAndNoneIsDropped) {
  engine::MainThread::Adopt();
  int waits = 0;
  int wakes = 0;
  bool postDuringWait = false;
  engine::MainThread::SetIdleWaiter({[&](std::chrono::steady_clock::time_point) {
                                       ++waits;
                                       if (postDuringWait) {
                                         engine::MainThread::Post([] {});
                                         engine::MainThread::Post([] {});
                                       }
                                     },
                                     [&] { ++wakes; }});
  const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
  // Whatever earlier suites left pending ends here.
  engine::MainThread::WaitIdle(std::chrono::steady_clock::now());
  waits = 0;
  wakes = 0;

  engine::MainThread::Post([] {});
  engine::MainThread::Post([] {});
  EXPECT_EQ(wakes, 0) << "nobody waits: the wake is left for the next wait";
  engine::MainThread::WaitIdle(far);
  EXPECT_EQ(waits, 0) << "a wake that came before the wait must end it before it starts";

  engine::MainThread::WaitIdle(far);
  EXPECT_EQ(waits, 1) << "with nothing pending the wait reaches the waiter";
  postDuringWait = true;
  engine::MainThread::WaitIdle(far);
  postDuringWait = false;
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(wakes, 1) << "a burst of posts during a wait hands over once";

  engine::MainThread::Post([] {});
  EXPECT_EQ(wakes, 1);
  engine::MainThread::WaitIdle(far);
  EXPECT_EQ(waits, 2) << "the post after a woken wait was dropped";
  engine::MainThread::SetIdleWaiter({});
  engine::MainThread::Drain();
}

// Without a waiter of the web layer's, a condition variable serves: a post from another thread ends
// a wait far from its deadline, whether it comes before the wait begins or during it.
TEST(MainThreadIdle, APostFromAnotherThreadEndsTheWait) {
  engine::MainThread::Adopt();
  engine::MainThread::SetIdleWaiter({});
  std::thread poster([] { engine::MainThread::Post([] {}); });
  engine::MainThread::WaitIdle(std::chrono::steady_clock::now() + std::chrono::hours(1));
  poster.join();
  EXPECT_EQ(engine::MainThread::Drain(), 1);
}

}  // namespace
