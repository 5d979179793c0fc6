// Tracks of animation entries: advancing, queueing, events and completions.
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

// Runs the clocks of queued animations and poses a skeleton from them. Each track holds its
// current entry, and the entries waiting behind it form a chain through next_. Update moves the
// clocks, reports events and completions through Advance and steps along the chain; End retires an
// entry and notes its animation in toReset, which the next Apply uses to undo its pose. Callbacks
// run inside these calls and may change the track, so code that goes on after Advance checks its
// result.
AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const Animation& AnimationState::Find(const std::string& name) const {
  const Animation* animation = data_->FindAnimation(name);
  if (!animation)
    throw std::invalid_argument("skeleton \"" + data_->name + "\" has no animation \"" + name + "\"");
  return *animation;
}

TrackEntry& AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  // Looked up before the track is touched, so an unknown name throws and leaves the track as it
  // was.
  const Animation& animation = Find(name);
  Track& slot = tracks_[track];
  End(slot);
  slot.current = std::shared_ptr<TrackEntry>(new TrackEntry(animation, track, loop));
  return *slot.current;
}

TrackEntry& AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  const Animation& animation = Find(name);
  Track& slot = tracks_[track];
  auto entry = std::shared_ptr<TrackEntry>(new TrackEntry(animation, track, loop));
  entry->delay = delay;
  if (!slot.current) {
    // Nothing to follow: wait out the delay, then start.
    entry->trackTime_ = -std::max(delay, 0.0f);
    // The negative clock counts up to 0 in Update, and Apply skips the entry until then.
    slot.current = entry;
    return *entry;
  }
  TrackEntry* last = slot.current.get();
  while (last->next_)
    last = last->next_.get();
  // After an entry lasting 2 s, delay 0 starts at 2, -0.5 at 1.5, 0.5 at 0.5 and -3 at 0.
  entry->startAt_ = std::max(0.0f, delay > 0 ? delay : last->GetAnimation().Duration() + delay);
  last->next_ = entry;
  return *entry;
}

TrackEntry* AnimationState::Current(int track) {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current.get();
}

void AnimationState::ClearTrack(int track) {
  auto it = tracks_.find(track);
  if (it != tracks_.end()) End(it->second);
}

void AnimationState::ClearTracks() {
  for (auto& [number, track] : tracks_)
    End(track);
}

void AnimationState::End(Track& track) {
  // Moved out first: callbacks find the track empty, and this pointer keeps the entry alive until
  // they return. Queued entries are dropped without an onEnd.
  std::shared_ptr<TrackEntry> entry = std::move(track.current);
  if (!entry) return;
  track.toReset.push_back(entry->animation_);
  entry->next_.reset();
  if (entry->onEnd) entry->onEnd(*entry);
  if (onEnd) onEnd(*entry);
}

bool AnimationState::Advance(Track& track, const std::shared_ptr<TrackEntry>& entry, float delta) {
  const float last = entry->lastTime_;
  const float now = entry->trackTime_ + delta;
  entry->trackTime_ = now;
  entry->lastTime_ = now;
  // Still waiting out its delay, or the clock did not move forward: nothing to report.
  if (now < 0 || now <= last) return true;

  // Callbacks may replace the entry; whatever it had still to report is then dropped.
  auto report = [&](float from, float to, bool completes) {
    std::vector<const Event*> events;
    entry->animation_->EventsWithin(from, to, events);
    for (const Event* event : events) {
      if (entry->onEvent) entry->onEvent(*entry, *event);
      if (onEvent) onEvent(*entry, *event);
      if (track.current != entry) return false;
    }
    if (!completes) return true;
    if (entry->onComplete) entry->onComplete(*entry);
    if (onComplete) onComplete(*entry);
    return track.current == entry;
  };

  const float duration = entry->animation_->Duration();
  // The window stops at the end, and completion is reported only by the update that crosses it.
  if (!entry->loop || duration <= 0)
    return report(last, std::min(now, duration), last < duration && now >= duration);
  // A play through's events come before its completion, and both before the next one's events.
  const float firstLoop = last < 0 ? 0 : std::floor(last / duration);
  const float lastLoop = std::floor(now / duration);
  float from = last < 0 ? last : last - firstLoop * duration;
  // Counted in whole numbers: past 2^24 play throughs adding 1 to a float no longer moves it.
  const auto crossed = static_cast<long long>(lastLoop - firstLoop);
  // With duration 2, last 1.5 and now 4.5 this reports (1.5, 2] and (-1, 2], each with a
  // completion, and the line after the loop reports (-1, 0.5]. Setting from to -1 lets events
  // keyed at 0 fire again in each new play through.
  for (long long loop = 0; loop < crossed; ++loop) {
    if (!report(from, duration, true)) return false;
    from = -1;
  }
  return report(from, now - lastLoop * duration, false);
}

void AnimationState::Update(float delta) {
  for (auto& [number, track] : tracks_) {
    float left = delta;
    // Loops because one large delta can run through several queued entries.
    while (track.current) {
      std::shared_ptr<TrackEntry> entry = track.current;
      const float scaled = left * entry->timeScale;
      std::shared_ptr<TrackEntry> next = entry->next_;
      if (!next || entry->trackTime_ + scaled < next->startAt_) {
        Advance(track, entry, scaled);
        break;
      }
      // The next entry starts within this update: play this one up to that point, then hand the rest on.
      const float upTo = std::max(0.0f, next->startAt_ - entry->trackTime_);
      if (!Advance(track, entry, upTo)) break;
      // Converts the rest back to unscaled time for the next entry: with left 1, timeScale 2 and
      // upTo 1, (2 - 1) / 2 = 0.5.
      left = entry->timeScale != 0 ? (scaled - upTo) / entry->timeScale : 0;
      End(track);
      track.current = next;
      if (left <= 0) {
        // A zero step still fires the new entry's events keyed at 0 in this update.
        Advance(track, next, 0);
        break;
      }
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  // Every reset comes before any posing; otherwise one track's reset could wipe what another had
  // just posed.
  for (auto& [number, track] : tracks_) {
    for (const Animation* ended : track.toReset)
      ended->Reset(skeleton);
    track.toReset.clear();
  }
  for (auto& [number, track] : tracks_) {
    const TrackEntry* entry = track.current.get();
    if (!entry || entry->trackTime_ < 0) continue;
    entry->animation_->Apply(skeleton, entry->trackTime_, entry->loop);
  }
}

}  // namespace engine::skeleton
