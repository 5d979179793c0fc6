// The process-wide sound helper: plays a clip on a given source and calls back once the clip's
// length has passed (whether or not the sound was stopped or loops on).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioManager : public engine::Behaviour {
 public:
  // The live instance (`_Instence` to scripts), or null.
  static std::shared_ptr<AudioManager> _Instence();
  // The instance, creating the scene object "AudioManager" with one on it when there is none.
  static std::shared_ptr<AudioManager> Instance();

  // Sets the source's clip and loop flag, plays it, and after one clip length calls `callback`.
  // Throws std::invalid_argument without a source or a clip.
  void PlayAudio(const std::shared_ptr<engine::AudioSource>& source,
                 const std::shared_ptr<engine::AudioClip>& clip, std::function<void()> callback, bool isLoop);

 protected:
  void OnDestroy() override;
};
