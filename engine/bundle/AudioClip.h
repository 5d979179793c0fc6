// Audio clip assets: the facts the game asks of a clip (length, channels, frequency, samples) come from
// decoding the stored file, so they are real; wav/ogg/flac decode through sndfile, mp3 through mpg123.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip : public Object {
 public:
  // A clip of silence with the given facts (generated clips, tests).
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // Decodes an encoded file; nullptr with `error` set when the bytes are no audio format we read.
  static std::shared_ptr<AudioClip> Decode(std::string name, const std::string& encoded, std::string* error);

  AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency);
  std::string TypeName() const override { return "AudioClip"; }

  // Seconds.
  float length() const {
    return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0;
  }
  // Sample frames per channel.
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Interleaved samples in -1..1, channels() per frame.
  const std::vector<float>& data() const { return data_; }

 private:
  std::vector<float> data_;
  int samples_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace engine
