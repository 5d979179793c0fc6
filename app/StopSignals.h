// SIGINT and SIGTERM while a run of the shell lasts: noted for the frame loop, which ends the run
// between frames, and passed on as the Lua machine's stop request, which ends a script that is busy
// inside a frame (a loop that never returns to the host would otherwise keep the process alive).
#pragma once

#include <csignal>

namespace gameshell {

class StopSignals {
 public:
  // Installs the handlers (and forgets a signal noted by an earlier run).
  StopSignals();
  // Puts the previous handlers back and withdraws the stop request, so that the scripts' quit and
  // destroy callbacks run normally while the shell shuts down; a second signal then takes the
  // previous handler's course.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked the run to stop, or 0.
  static int Received();

 private:
  using Handler = void (*)(int);
  Handler previousInt_;
  Handler previousTerm_;
};

}  // namespace gameshell
