// AudioSource: clip state against the clock, voices on the audio device.
#include "engine/media/AudioSource.h"

#include <cmath>

#include "engine/bundle/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/media/AudioDevice.h"

namespace engine {

AudioSource::~AudioSource() = default;

// Setting the same clip again returns early and leaves playback running. A different one stops
// first, so the old clip's voice doesn't outlive it.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = Mathf::Clamp01(volume);
  // Muting sends 0 to the device but keeps volume_, so unmuting restores the level set last, even
  // one set while muted.
  if (voice_ != 0) AudioDevice::Current().SetVolume(voice_, mute_ ? 0.0f : volume_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_ != 0) AudioDevice::Current().SetVolume(voice_, mute_ ? 0.0f : volume_);
}

double AudioSource::ClipLength() const {
  return IsNull(clip_) ? 0.0 : clip_->length();
}

double AudioSource::Elapsed() const {
  if (!playing_) return 0;
  double now = paused_ ? pausedAt_ : Time::unscaledTime();
  return now - startedAt_;
}

void AudioSource::Play() {
  CheckAlive();
  // The old voice must be stopped before voice_ takes the new id, or nothing could stop it any
  // more.
  StopVoice();
  if (IsNull(clip_)) return;
  playing_ = true;
  paused_ = false;
  startedAt_ = Time::unscaledTime();
  AudioVoice voice;
  voice.id = voice_ = AudioDevice::NextVoiceId();
  voice.clipName = clip_->name();
  voice.clipLength = clip_->length();
  voice.volume = mute_ ? 0.0f : volume_;
  voice.loop = loop_;
  voice.sourceId = GetInstanceID();
  AudioDevice::Current().Start(voice);
}

void AudioSource::StopVoice() {
  if (voice_ != 0) AudioDevice::Current().Stop(voice_);
  voice_ = 0;
}

void AudioSource::Stop() {
  StopVoice();
  playing_ = false;
  paused_ = false;
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAt_ = Time::unscaledTime();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Shifting the start by the pause's length keeps the position: started at 10, paused at 12 and
  // resumed at 15, startedAt_ becomes 13 and Elapsed is 2 again.
  startedAt_ += Time::unscaledTime() - pausedAt_;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_) return false;
  // Nothing clears playing_ when a clip runs out, so the end is worked out here on each call.
  return loop_ || Elapsed() < ClipLength();
}

double AudioSource::time() const {
  double length = ClipLength();
  if (!playing_ || length <= 0) return 0;
  double t = Elapsed();
  // A looping source wraps: 12 seconds into a 5 second clip reads 2. A finished non-looping one
  // reads 0, not its length.
  if (loop_) return std::fmod(t, length);
  return t < length ? t : 0.0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  CheckAlive();
  if (IsNull(clip)) return;
  AudioVoice voice;
  voice.id = AudioDevice::NextVoiceId();
  voice.clipName = clip->name();
  voice.clipLength = clip->length();
  // The scale is applied after the source's own volume. The id isn't kept in voice_, so later
  // Stop, SetVolume and SetMute calls don't reach this voice.
  voice.volume = mute_ ? 0.0f : volume_ * volumeScale;
  voice.oneShot = true;
  voice.sourceId = GetInstanceID();
  AudioDevice::Current().Start(voice);
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume) {
  if (IsNull(clip)) return;
  AudioVoice voice;
  voice.id = AudioDevice::NextVoiceId();
  voice.clipName = clip->name();
  voice.clipLength = clip->length();
  voice.volume = volume;
  voice.oneShot = true;
  voice.positioned = true;
  voice.position = position;
  AudioDevice::Current().Start(voice);
}

void AudioSource::Awake() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}
// Stopping again after OnDisable is harmless, because StopVoice zeroes voice_ and then skips the
// device.
void AudioSource::OnDestroy() {
  Stop();
}

void AudioSource::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
}

}  // namespace engine
