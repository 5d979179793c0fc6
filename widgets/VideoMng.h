// Plays a video on a player, ends it near its last frame or on a skip request once skipTime seconds
// have passed, and calls onComplete on every stop. View scripts drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class ClockSource;
class VideoClip;
class VideoPlayer;
}  // namespace engine

class VideoMng : public engine::Behaviour {
 public:
  // The player; its scene object is shown while playing.
  std::shared_ptr<engine::VideoPlayer> video;
  // Called each time the video is stopped.
  std::function<void()> onComplete;
  // Seconds after the start from which Skip() is honoured; 0 disables skipping.
  float skipTime = 0;

  void SetClip(const std::shared_ptr<engine::VideoClip>& clip);
  void Play();
  void Stop();
  void Skip();

  // Time since 1970-01-01 00:00 UTC, in seconds (bflag) or milliseconds, rounded half to even.
  static int64_t GetTimeStamp(bool bflag);
  // Where GetTimeStamp reads the time since the epoch (the system clock unless replaced; null
  // restores it). Tests install a manual clock.
  static void SetTimeSource(std::shared_ptr<engine::ClockSource> source);

  bool InvokeMethod(const std::string& methodName) override;
  void Transfer(engine::Fields& fields) override;

 private:
  // Run every 0.1 s while playing: stops on the last frame.
  void CheckVidoStatus();

  int64_t startSec = 0;
  int frameCount = 0;
};
