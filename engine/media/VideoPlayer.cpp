// VideoPlayer: a state machine over the game clock.
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/media/VideoClip.h"

namespace engine {

// Playback position is computed on demand rather than stepped: base_ holds the position at the
// start of a run, and while playing the scaled clock time since runStart_ is added. Play opens a
// run, Pause folds it into base_, and Stop clears it. Update only detects the end and raises the
// event, so time and frame are right even between updates.
void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

bool VideoPlayer::isPrepared() const {
  return !IsNull(clip_);
}
double VideoPlayer::length() const {
  return IsNull(clip_) ? 0.0 : clip_->length();
}
uint64_t VideoPlayer::frameCount() const {
  return IsNull(clip_) ? 0 : clip_->frameCount();
}
double VideoPlayer::frameRate() const {
  return IsNull(clip_) ? 0.0 : clip_->frameRate();
}

double VideoPlayer::RawPosition() const {
  if (state_ == State::Playing) return base_ + (Time::time() - runStart_) * playbackSpeed_;
  return base_;
}

void VideoPlayer::Play() {
  CheckAlive();
  if (IsNull(clip_) || state_ == State::Playing) return;
  // Resuming from a pause skips this reset, so base_ and the count of reported loops carry on.
  if (state_ == State::Stopped) {
    base_ = 0;
    loopsSeen_ = 0;
  }
  runStart_ = Time::time();
  state_ = State::Playing;
}

void VideoPlayer::Pause() {
  if (state_ != State::Playing) return;
  double position = RawPosition();
  double len = length();
  // A looping position is kept unwrapped, since Update compares whole loops since the start with
  // loopsSeen_. Otherwise an overshoot is cut: 2.3 in a 2 second clip becomes 2.
  base_ = (!isLooping_ && position > len) ? len : position;
  state_ = State::Paused;
}

void VideoPlayer::Stop() {
  state_ = State::Stopped;
  base_ = 0;
  loopsSeen_ = 0;
}

bool VideoPlayer::isPlaying() const {
  if (state_ != State::Playing) return false;
  // Turns false as soon as the clock passes the end, even before Update has parked the player.
  return isLooping_ || RawPosition() < length();
}

double VideoPlayer::time() const {
  if (state_ == State::Stopped) return 0;
  double len = length();
  double position = RawPosition();
  if (len <= 0) return 0;
  // Position 5 in a 2 second clip reads as 1.
  if (isLooping_) return std::fmod(position, len);
  return position < len ? position : len;
}

int64_t VideoPlayer::frame() const {
  if (state_ == State::Stopped || IsNull(clip_) || clip_->frameCount() == 0) return -1;
  // The small nudge keeps rounding from losing a frame: 0.29 * 100 comes out just under 29 and
  // would floor to 28.
  auto index = static_cast<int64_t>(std::floor(time() * clip_->frameRate() + 1e-9));
  auto last = static_cast<int64_t>(clip_->frameCount()) - 1;
  // At the very end, 2 seconds at 30 frames a second gives 60, one past the last index, 59.
  return index < last ? index : last;
}

void VideoPlayer::Update() {
  if (state_ != State::Playing) return;
  double len = length();
  if (len <= 0) return;
  double position = RawPosition();
  if (isLooping_) {
    auto crossings = static_cast<int64_t>(std::floor(position / len));
    // A long step over several ends raises one event: from 0 loops seen to position 5 of a 2
    // second clip, the count jumps to 2.
    if (crossings > loopsSeen_) {
      loopsSeen_ = crossings;
      if (loopPointReached) loopPointReached(*this);
    }
  } else if (position >= len) {
    // Park on the last frame, as the player holds the final picture.
    base_ = len;
    // State is settled before the handler runs, so a Stop or Play made inside it is not
    // overwritten.
    state_ = State::Paused;
    if (loopPointReached) loopPointReached(*this);
  }
}

void VideoPlayer::Awake() {
  if (playOnAwake_) Play();
}

void VideoPlayer::OnDisable() {
  Stop();
}

float VideoPlayer::GetDirectAudioVolume(uint16_t trackIndex) const {
  return trackIndex < directVolumes_.size() ? directVolumes_[trackIndex] : 1.0f;
}

void VideoPlayer::SetDirectAudioVolume(uint16_t trackIndex, float volume) {
  // Tracks below a new index are filled in at full volume: setting track 2 first leaves 0 and 1 at
  // 1.
  if (trackIndex >= directVolumes_.size()) directVolumes_.resize(trackIndex + 1u, 1.0f);
  directVolumes_[trackIndex] = std::clamp(volume, 0.0f, 1.0f);
}

void VideoPlayer::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
}

}  // namespace engine
