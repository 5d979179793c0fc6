/*
 * Keeps one process-wide set of frame values, which BeginFrame alone advances from the installed
 * clock. The getters return what the last BeginFrame stored, so they agree throughout a frame;
 * realtimeSinceStartup reads the clock anew. Nothing here locks the shared state.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {
namespace {

struct TimeState {
  std::shared_ptr<ClockSource> clock = std::make_shared<SystemClock>();
  double origin = 0;
  double lastReal = 0;
  double time = 0;
  double unscaled = 0;
  double delta = 0;
  double unscaledDelta = 0;
  double scale = 1;
  int64_t frames = 0;
  bool started = false;
};

TimeState& S() {
  static TimeState state;
  return state;
}

}  // namespace

double SystemClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Time::time() {
  return S().time;
}
double Time::unscaledTime() {
  return S().unscaled;
}
double Time::deltaTime() {
  return S().delta;
}
double Time::unscaledDeltaTime() {
  return S().unscaledDelta;
}
double Time::timeScale() {
  return S().scale;
}
void Time::SetTimeScale(double scale) {
  S().scale = scale < 0 ? 0 : scale;
}
int64_t Time::frameCount() {
  return S().frames;
}
double Time::realtimeSinceStartup() {
  TimeState& s = S();
  return s.started ? s.clock->Now() - s.origin : 0;
}

void Time::SetClock(std::shared_ptr<ClockSource> clock) {
  TimeState& s = S();
  s.clock = std::move(clock);
  // The next BeginFrame takes its reading as the new origin, so swapping clocks causes no jump;
  // accumulated times and the frame count stay.
  s.started = false;
}

ClockSource& Time::Clock() {
  return *S().clock;
}

void Time::BeginFrame() {
  TimeState& s = S();
  double now = s.clock->Now();
  if (!s.started) {
    s.started = true;
    s.origin = now;
    s.lastReal = now;
  }
  s.unscaledDelta = now - s.lastReal;
  s.lastReal = now;
  // At scale 0.5, a real step of 0.02 s adds 0.01 to time and 0.02 to unscaled.
  s.delta = s.unscaledDelta * s.scale;
  s.unscaled += s.unscaledDelta;
  s.time += s.delta;
  ++s.frames;
}

void Time::Reset() {
  TimeState& s = S();
  auto clock = s.clock;
  s = TimeState{};
  // The installed clock survives the reset.
  s.clock = clock;
}

}  // namespace engine
