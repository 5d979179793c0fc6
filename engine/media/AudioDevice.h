// Where sounds go. The shell never mixes samples itself: every start and stop of a voice is handed to
// the installed device. The default device is a null device (headless runs, CI), which only keeps
// the voices it was given so tests and diagnostics can see what would be heard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One sound started on the device.
struct AudioVoice {
  int64_t id = 0;
  std::string clipName;
  double clipLength = 0;  // seconds
  float volume = 1;
  bool loop = false;
  bool oneShot = false;  // fire-and-forget (PlayOneShot, PlayClipAtPoint)
  bool positioned = false;
  Vector3 position;      // world position of a positioned voice
  int64_t sourceId = 0;  // instance id of the source that started it; 0 for PlayClipAtPoint
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Start(const AudioVoice& voice) = 0;
  virtual void Stop(int64_t voiceId) = 0;
  virtual void SetVolume(int64_t voiceId, float volume) = 0;

  // The device every source plays on.
  static AudioDevice& Current();
  // Replaces the device (null restores the null device); returns the previous one.
  static std::shared_ptr<AudioDevice> Install(std::shared_ptr<AudioDevice> device);
  // A fresh voice id, unique for the process.
  static int64_t NextVoiceId();
};

// Discards sound; remembers every voice it was asked to start, in order.
class NullAudioDevice : public AudioDevice {
 public:
  void Start(const AudioVoice& voice) override { started_.push_back(voice); }
  void Stop(int64_t voiceId) override { stopped_.push_back(voiceId); }
  void SetVolume(int64_t, float) override {}

  const std::vector<AudioVoice>& started() const { return started_; }
  const std::vector<int64_t>& stopped() const { return stopped_; }
  void Clear() {
    started_.clear();
    stopped_.clear();
  }

 private:
  std::vector<AudioVoice> started_;
  std::vector<int64_t> stopped_;
};

}  // namespace engine
