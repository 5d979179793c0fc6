// AudioManager: the shared instance and the clip-length callback routine.
#include "widgets/AudioManager.h"

#include <stdexcept>

#include "engine/bundle/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"

namespace {
// Keeps one shared AudioManager in a function-local static, plays clips through it and runs a
// callback one clip length later. Instance returns the live manager or creates one on a new scene
// object; OnDestroy empties the slot, so the next Instance call builds another.
std::shared_ptr<AudioManager>& Slot() {
  static std::shared_ptr<AudioManager> instance;
  return instance;
}

// The parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle by the time the wait ends.
engine::Routine CallAfter(double seconds, std::function<void()> callback) {
  co_await engine::WaitSeconds{seconds};
  if (callback) callback();
}
}  // namespace

std::shared_ptr<AudioManager> AudioManager::_Instence() {
  auto& slot = Slot();
  if (engine::IsNull(slot)) slot.reset();
  return slot;
}

std::shared_ptr<AudioManager> AudioManager::Instance() {
  if (auto live = _Instence()) return live;
  auto go = engine::GameObject::Create("AudioManager");
  Slot() = go->AddComponent<AudioManager>();
  return Slot();
}

void AudioManager::PlayAudio(const std::shared_ptr<engine::AudioSource>& source,
                             const std::shared_ptr<engine::AudioClip>& clip, std::function<void()> callback,
                             bool isLoop) {
  if (engine::IsNull(source))
    throw std::invalid_argument("AudioManager.PlayAudio needs an audio source to play on");
  if (engine::IsNull(clip))
    throw std::invalid_argument("AudioManager.PlayAudio needs a clip; the one given is none");
  source->SetClip(clip);
  source->SetLoop(isLoop);
  source->Play();
  // The wait uses the clip's length, not the source's state: a looping 2.5-second clip calls back
  // once, after 2.5 seconds.
  StartCoroutine(CallAfter(clip->length(), std::move(callback)));
}

void AudioManager::OnDestroy() {
  // An older manager destroyed late must not clear a newer one's slot.
  if (Slot().get() == this) Slot().reset();
}
