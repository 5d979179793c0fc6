// How long the updater waits before it tries a failed step again (the patch list, a bundle, a write).
// A patch server with one bad object must not turn every client into a flood, so the pause doubles
// from a first one up to a ceiling, without a limit on the number of tries; each pause is shortened by
// a random share of up to half, so clients that failed together (a server restart) come back spread
// out. Pauses are game-clock seconds: the caller waits for them with frame routines.
#pragma once

#include <functional>

namespace MyUtils {

class RetryBackoff {
 public:
  // Settings keys of the first pause and the ceiling, in seconds.
  static constexpr const char* INITIAL_SETTING = "update.retryInitialSeconds";
  static constexpr const char* MAX_SETTING = "update.retryMaxSeconds";
  static constexpr double DEFAULT_INITIAL_SECONDS = 0.5;
  static constexpr double DEFAULT_MAX_SECONDS = 30;

  // `random` gives numbers in [0, 1) for the jitter; by default a generator seeded by the system. A
  // ceiling below the first pause is raised to it.
  RetryBackoff(double initialSeconds, double maxSeconds, std::function<double()> random = {});
  // From the two settings; a value that is not a positive number is replaced by its default (logged).
  static RetryBackoff FromSettings();

  // Counts one more failure and gives the pause before the next try.
  double NextPause();
  // After a success: the next failure starts again from the first pause.
  void Reset() { failures_ = 0; }

  int failures() const { return failures_; }
  double initialSeconds() const { return initial_; }
  double maxSeconds() const { return max_; }

 private:
  double initial_;
  double max_;
  std::function<double()> random_;
  int failures_ = 0;
};

}  // namespace MyUtils
