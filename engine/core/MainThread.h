// The main thread runs the frame. Results from other threads (network, bundle worker, platform side)
// reach it through this one queue, drained at a fixed phase of every frame (see engine/README.md).
#pragma once

#include <cassert>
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
};

}  // namespace engine

// Debug builds check that main-thread-only code runs on the main thread.
#define SHELL_ASSERT_MAIN_THREAD()            \
  assert(::engine::MainThread::IsCurrent() && \
         "only allowed on the main thread; post it with MainThread::Post")
