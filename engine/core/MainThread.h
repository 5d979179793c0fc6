// The main thread runs the frame. Results from other threads (network, bundle worker, platform side)
// reach it through this one queue, drained at a fixed phase of every frame (see engine/README.md).
#pragma once

#include <cassert>
#include <chrono>
#include <functional>

namespace engine {

class MainThread {
 public:
  // Marks the calling thread as the main thread (the frame loop does this; tests may too).
  static void Adopt();
  static bool IsCurrent();

  // Thread-safe: queues `work` to run on the main thread at the next drain, in posting order.
  static void Post(std::function<void()> work);
  // Runs everything queued so far (work posted while draining runs at the next drain). Main thread only.
  // Work that throws is logged as an exception and the rest of the batch still runs; so do pollers.
  static int Drain();
  // Pollers run on the main thread at the drain phase of every frame, before the queue is drained
  // (the web-request multi handle, the bridge's runner, ...). Returns an id for RemovePoller.
  static int AddPoller(std::function<void()> poll);
  static void RemovePoller(int id);
  // One frame's drain phase: every poller in registration order, then Drain().
  static void PollAndDrain();

  // Number of queued items (for tests and the script runner's "anything pending" test).
  static int Pending();

  // How the main thread waits between frames. `wait` returns at the deadline or earlier, at the latest
  // once `wake` has been called (from any thread) after it began. `wake` is called only while a wait
  // is under way, and must be sticky: it may land just before `wait` starts or just after it ended,
  // and then ends the next one. A wake that comes while nobody waits ends the next wait before it
  // reaches the waiter, so none is lost. The web layer installs one that lets its transfers run while
  // the loop waits; until then a condition variable serves.
  struct IdleWaiter {
    std::function<void(std::chrono::steady_clock::time_point deadline)> wait;
    std::function<void()> wake;
  };
  // Main thread, while no wait is under way. An empty waiter brings back the condition variable.
  static void SetIdleWaiter(IdleWaiter waiter);
  // Waits until `deadline`, or less when woken or when the installed waiter had work to do: callers
  // that need the whole time call it again. Nothing queued runs here; results wait for the frame's
  // drain phase. Main thread only.
  static void WaitIdle(std::chrono::steady_clock::time_point deadline);
  // Thread-safe: ends the wait under way, or the next one. Post calls it; so do the other threads
  // that hand results over through pollers.
  static void Wake();
};

}  // namespace engine

// Debug builds check that main-thread-only code runs on the main thread.
#define SHELL_ASSERT_MAIN_THREAD()            \
  assert(::engine::MainThread::IsCurrent() && \
         "only allowed on the main thread; post it with MainThread::Post")
