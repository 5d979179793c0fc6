// The stop-signal handlers of a run.
#include "app/StopSignals.h"

#include <atomic>

#include "lua/Vm.h"

namespace gameshell {
namespace {

// The constructor and destructor swap the handlers in and out around one process-wide signal
// number, which stays readable after the object is gone.
std::atomic<int> received{0};
// A lock-based atomic could deadlock if the signal interrupted the lock's holder.
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int sig) {
  received.store(sig);
  lua::Vm::RequestStop();
}

}  // namespace

StopSignals::StopSignals() {
  // Clearing comes before installing, so a signal that arrives during setup is not lost.
  received.store(0);
  lua::Vm::ClearStopRequest();
  previousInt_ = std::signal(SIGINT, OnStopSignal);
  previousTerm_ = std::signal(SIGTERM, OnStopSignal);
}

StopSignals::~StopSignals() {
  std::signal(SIGINT, previousInt_);
  std::signal(SIGTERM, previousTerm_);
  lua::Vm::ClearStopRequest();
}

int StopSignals::Received() {
  return received.load();
}

}  // namespace gameshell
