// The game clock. The frame loop reads a clock source once per frame and advances these values;
// tests drive a ManualClock so nothing depends on wall time.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Where the frame loop gets real time from.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Seconds since an arbitrary origin; never decreases.
  virtual double Now() const = 0;
};

class SystemClock final : public ClockSource {
 public:
  double Now() const override;
};

// A clock that moves only when told to.
class ManualClock final : public ClockSource {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0;
};

class Time {
 public:
  // Scaled game seconds since start (stops while timeScale is 0).
  static double time();
  static double unscaledTime();
  static double deltaTime();
  static double unscaledDeltaTime();
  static double timeScale();
  static void SetTimeScale(double scale);
  static int64_t frameCount();
  static double realtimeSinceStartup();

  // Installs the clock source the frame loop reads (the system clock by default).
  static void SetClock(std::shared_ptr<ClockSource> clock);
  static ClockSource& Clock();

  // Called by the frame loop at the start of each frame: reads the clock and advances the game time.
  static void BeginFrame();
  // Back to the state of a fresh process (tests).
  static void Reset();
};

}  // namespace engine
