// Plays animations on numbered tracks: each track shows one entry at a time and queues the ones added
// after it. Update advances the tracks and reports events and completions; Apply poses a skeleton.
// Tracks are applied in ascending number, so a higher track's keys win over a lower one's.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// Shared, so whoever is told of an entry (a script's callback) can keep it past its track's change.
class TrackEntry : public std::enable_shared_from_this<TrackEntry> {
 public:
  const Animation& GetAnimation() const { return *animation_; }
  int Track() const { return track_; }
  bool loop = false;
  // Seconds after the previous entry started (or, for the first entry, after it was queued) before
  // this one starts.
  float delay = 0;
  float timeScale = 1;
  // Seconds since the entry started.
  float TrackTime() const { return trackTime_; }

  // Called once each time a play through ends (for an entry that does not loop, once at its end).
  std::function<void(TrackEntry&)> onComplete;
  std::function<void(TrackEntry&, const Event&)> onEvent;
  // Called when the entry stops being shown: replaced, cleared, or followed by the next one.
  std::function<void(TrackEntry&)> onEnd;

 private:
  friend class AnimationState;
  TrackEntry(const Animation& animation, int track, bool loop_)
      : loop(loop_), animation_(&animation), track_(track) {}
  const Animation* animation_;
  int track_;
  float trackTime_ = 0;
  float lastTime_ = -1;  // below 0 until the first update, so events keyed at 0 fire
  float startAt_ = 0;    // on the previous entry's time
  std::shared_ptr<TrackEntry> next_;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Shows the animation on the track at once, dropping what was queued there. Throws
  // std::invalid_argument for an unknown name.
  TrackEntry& SetAnimation(int track, const std::string& name, bool loop);
  // Queues the animation after the track's last entry. A delay of 0 or below counts from the end of the
  // previous entry's first play through; above 0, from its start.
  TrackEntry& AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
  TrackEntry* Current(int track);
  void ClearTrack(int track);
  void ClearTracks();

  void Update(float delta);
  // Poses the skeleton from every track's current entry; what an entry that ended had animated goes
  // back to the setup pose first, so nothing of it lingers.
  void Apply(Skeleton& skeleton);

  // Told of every entry's events and completions, after the entry's own callbacks.
  std::function<void(TrackEntry&)> onComplete;
  std::function<void(TrackEntry&, const Event&)> onEvent;
  std::function<void(TrackEntry&)> onEnd;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<const Animation*> toReset;
  };
  const Animation& Find(const std::string& name) const;
  void End(Track& track);
  // False when a callback replaced or cleared the entry.
  bool Advance(Track& track, const std::shared_ptr<TrackEntry>& entry, float delta);

  std::shared_ptr<const SkeletonData> data_;
  std::map<int, Track> tracks_;
};

}  // namespace engine::skeleton
