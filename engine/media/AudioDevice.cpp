// The process-wide audio device slot.
#include "engine/media/AudioDevice.h"

#include <utility>

namespace engine {

namespace {
// The function-local static is built on first use, starting as a null device, so Current always
// has something to dereference.
std::shared_ptr<AudioDevice>& Slot() {
  static std::shared_ptr<AudioDevice> device = std::make_shared<NullAudioDevice>();
  return device;
}
int64_t& VoiceCounter() {
  static int64_t next = 0;
  return next;
}
}  // namespace

AudioDevice& AudioDevice::Current() {
  return *Slot();
}

std::shared_ptr<AudioDevice> AudioDevice::Install(std::shared_ptr<AudioDevice> device) {
  if (!device) device = std::make_shared<NullAudioDevice>();
  return std::exchange(Slot(), std::move(device));
}

// Incrementing first makes 1 the first id, which keeps 0 free for AudioSource to mean no voice.
int64_t AudioDevice::NextVoiceId() {
  return ++VoiceCounter();
}

}  // namespace engine
