// Plays a video clip: play, pause, stop, and a current time and frame that advance with the game
// clock. Reaching the end stops a non-looping player (or wraps a looping one) and raises
// loopPointReached from the player's per-frame callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class VideoClip;

class VideoPlayer : public Behaviour {
 public:
  using EventHandler = std::function<void(VideoPlayer&)>;

  const std::shared_ptr<VideoClip>& clip() const { return clip_; }
  // A new clip stops the player.
  void SetClip(std::shared_ptr<VideoClip> clip);
  const std::string& url() const { return url_; }
  void SetUrl(std::string url) { url_ = std::move(url); }
  bool isLooping() const { return isLooping_; }
  void SetLooping(bool value) { isLooping_ = value; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
  float playbackSpeed() const { return playbackSpeed_; }
  void SetPlaybackSpeed(float speed) { playbackSpeed_ = speed < 0 ? 0 : speed; }

  // From the start (or from where Pause left it). Without a clip the player stays stopped.
  void Play();
  void Pause();
  // Back to the start; time 0, frame -1.
  void Stop();
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  bool isPrepared() const;

  // Seconds into the clip.
  double time() const;
  // Index of the frame shown; -1 while stopped.
  int64_t frame() const;
  uint64_t frameCount() const;
  double frameRate() const;
  double length() const;

  // Volume of audio track `trackIndex` when the player sends its sound straight to the output
  // (0 silent to 1 full, clamped); tracks never set play at 1.
  float GetDirectAudioVolume(uint16_t trackIndex) const;
  void SetDirectAudioVolume(uint16_t trackIndex, float volume);

  // Raised once each time the end of the clip is reached.
  EventHandler loopPointReached;

  void Update() override;
  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  double RawPosition() const;

  std::shared_ptr<VideoClip> clip_;
  std::string url_;
  bool isLooping_ = false;
  bool playOnAwake_ = false;
  float playbackSpeed_ = 1;
  std::vector<float> directVolumes_;  // by track; missing tracks are at 1
  State state_ = State::Stopped;
  double base_ = 0;        // clip position when the current run started
  double runStart_ = 0;    // game clock when the current run started
  int64_t loopsSeen_ = 0;  // end crossings already reported
};

}  // namespace engine
