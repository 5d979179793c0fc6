// A sound emitter on a scene object: one clip with a volume and a loop flag, played on the installed
// audio device. The playback position follows the unscaled clock, so a non-looping source stops by
// itself once its clip's length has passed, without any per-frame work.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops what is playing, as the engine does.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

  // Starts the clip from its beginning (restarts when already playing). Without a clip nothing plays.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // True from Play until Stop, or until the clip's length has passed on a non-looping source.
  bool isPlaying() const;
  // Position in the clip, in seconds.
  double time() const;

  // Plays `clip` once over whatever this source plays, at volume * volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  // Plays `clip` once at a world position, with no source of its own.
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume = 1.0f);

  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  double ClipLength() const;
  double Elapsed() const;
  void StopVoice();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double startedAt_ = 0;  // unscaled clock at Play, shifted forward by pauses
  double pausedAt_ = 0;
  int64_t voice_ = 0;
};

}  // namespace engine
