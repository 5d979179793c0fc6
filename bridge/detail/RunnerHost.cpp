// Headless host of the runner: a main-thread poller drains it at the drain phase of every frame. A
// registered function that throws ends that frame's drain; the error is logged here, as the frame
// loop would log an error leaving a component.
#include "bridge/detail/RunnerHost.h"

#include "bridge/Errors.h"
#include "bridge/RunOnMainThread.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace Trelvo::Platform::detail {

RunOnMainThread& RunnerHost::Instance() {
  static RunOnMainThread* runner = [] {
    SHELL_ASSERT_MAIN_THREAD();
    auto* r = new RunOnMainThread();
    engine::MainThread::AddPoller([r] {
      try {
        r->Update();
      } catch (...) {
        engine::Debug::LogException(Trelvo::Cross::DescribeCurrentException());
      }
    });
    return r;
  }();
  return *runner;
}

}  // namespace Trelvo::Platform::detail
