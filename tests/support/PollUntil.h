// Runs the main thread's drain phase (pollers, then posted work) until a condition holds, as the
// frame loop would, with a generous limit so a broken peer fails the test instead of hanging it.
// Between frames it sleeps on the network (at most a few milliseconds), never on the clock.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/web/WebRequest.h"

namespace testsupport {

inline bool PollUntil(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    if (engine::WebRequest::InFlight() > 0) {
      engine::WebRequest::WaitForActivity(5);
    } else {
      std::this_thread::yield();
    }
    engine::MainThread::PollAndDrain();
  }
  return true;
}

}  // namespace testsupport
