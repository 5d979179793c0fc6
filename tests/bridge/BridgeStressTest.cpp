// Proxy calls and proxy releases from four threads at once while the main thread drains, over each
// platform side; afterwards the platform side's reference table, the host reference table and the
// JNI global references (as the JVM itself counts them, and as the transport's wrappers count them)
// are back where they started.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/BridgeFixtures.h"
#include "bridge/jni/JavaVm.h"

using namespace bridge_test;
using Orlix::Base::Api::Awaiter;

namespace {

class BridgeStressTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BridgeStressTest, ConcurrentCallsAndReleasesLeaveNothingBehind) {
  TestSide& side = SideNamed(GetParam());
  constexpr int THREADS = 4;
  constexpr int CALLS = 10000;
  constexpr int CALLS_PER_PROXY = 100;
  side.RecordUnrefs(false);
  // One full round first, so that the once-per-process caches (class and field ids, interned method
  // names) already exist.
  {
    auto warm = side.Service();
    warm->Echo("warm");
    warm->Awaitable("warm", 1)->Await(Awaiter::Create<std::string>(nullptr, nullptr));
  }
  TestSide::Frame();
  TestSide::Frame();
  const size_t platformBefore = side.ObjectCount();
  const size_t hostBefore = side.HostTable().Count();
  const int64_t globalRefsBefore = Trelvo::Platform::Jni::JavaVm::GlobalRefCount();
  const int64_t jvmGlobalRefsBefore = side.JvmGlobalRefs();

  std::atomic<int> running{THREADS};
  std::atomic<int> wrong{0};
  std::atomic<int> delivered{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < THREADS; ++t) {
    workers.emplace_back([&, t] {
      std::shared_ptr<TestServiceProxy> service;
      for (int i = 0; i < CALLS; ++i) {
        if (i % CALLS_PER_PROXY == 0) service = side.Service();  // the previous proxy is dropped here
        if (i % 1000 == 999) {
          // An asynchronous result: the awaiter waits in the host table until the platform releases it.
          service->Awaitable("done", 1)->Await(
              Awaiter::Create<std::string>([&](std::string) { delivered.fetch_add(1); }, nullptr));
          continue;
        }
        std::string expected = "t" + std::to_string(t) + "#" + std::to_string(i);
        if (service->Echo(expected) != expected) wrong.fetch_add(1);
      }
      service.reset();
      running.fetch_sub(1);
    });
  }
  // The main thread keeps framing while the workers call and release.
  while (running.load() > 0)
    TestSide::Frame();
  for (auto& w : workers)
    w.join();
  // Releases queued by the last drops go out in the following frames; messages already queued too.
  for (int frame = 0;
       frame < 1000 && (side.ObjectCount() != platformBefore || side.HostTable().Count() != hostBefore);
       ++frame)
    TestSide::Frame();

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(delivered.load(), THREADS * (CALLS / 1000));
  EXPECT_EQ(side.ObjectCount(), platformBefore);
  EXPECT_EQ(side.HostTable().Count(), hostBefore);
  EXPECT_EQ(Trelvo::Platform::Jni::JavaVm::GlobalRefCount(), globalRefsBefore);
  EXPECT_EQ(side.JvmGlobalRefs(), jvmGlobalRefsBefore);
  side.RecordUnrefs(true);
}

INSTANTIATE_TEST_SUITE_P(Sides, BridgeStressTest, ::testing::Values("loopback", "jvm"),
                         [](const auto& info) { return info.param; });

}  // namespace
