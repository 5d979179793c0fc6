// One timed interpolation, or a sequence of them. A tween has a duration per loop, loops (-1 for
// endless) of a loop type, a delay before its first loop, an ease, callbacks, and a position: the
// time since its first loop began, loops included. The runner (Tweens) moves that position on in
// game time each frame; Goto, Rewind, Restart and Complete set it directly, and every value in
// between is shown through Apply. A tween may name a target object: it is killed when that object
// is destroyed, and the library's operations find tweens by target or by id.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenEnums.h"
#include "engine/tween/TweenParams.h"

namespace engine {

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  // Completed: it reached its end (a tween kept with SetAutoKill(false) is Completed and still
  // alive until it is restarted or killed). Killed: it was stopped before its end.
  enum class State { Running, Completed, Killed };

  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings. Each returns the tween so they chain; loops, delay and the update type count only
  // before the tween has started.
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, double overshoot, double period = 0);
  Tween& SetEase(EaseFunction ease);
  Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // On (the default): the tween is dropped once complete. Off: it stays, paused at its end, for
  // Rewind, Restart or Goto, until killed.
  Tween& SetAutoKill(bool autoKill);
  Tween& SetId(std::string id);
  Tween& SetTarget(const std::shared_ptr<Object>& target);
  Tween& SetUpdate(UpdateType updateType, bool independentOfTimeScale = false);
  Tween& SetUpdate(bool independentOfTimeScale);
  // End values are offsets from the start values (tweeners; read when the tween starts).
  Tween& SetRelative(bool relative = true);
  Tween& SetAs(const TweenParams& params);
  // The settings and callbacks of another tween (its target and id included).
  Tween& SetAs(const Tween& other);

  // Callbacks. OnStart: once, when the first loop begins (after the delay). OnPlay: each time it
  // starts playing. OnUpdate: after each step that moved it. OnStepComplete: at the end of each
  // loop. OnComplete: once at its end (naturally or through Complete). OnKill: when it stops
  // existing (killed, or completed with auto-kill on).
  Tween& OnStart(std::function<void()> callback);
  Tween& OnPlay(std::function<void()> callback);
  Tween& OnPause(std::function<void()> callback);
  Tween& OnRewind(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  // Control. A tween inside a sequence is driven by the sequence only.
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start and playing; with includeDelay the delay is waited for again.
  void Restart(bool includeDelay = true);
  // Back to the start, paused.
  void Rewind(bool includeDelay = true);
  // Applies the end value and runs the completion callbacks; nothing on a finished tween. An
  // endless tween ends at the end of its current loop.
  void Complete();
  // Stops where it is, without the end value or the completion callback (with `complete`, the
  // tween is completed first).
  void Kill(bool complete = false);
  // Moves to `position` seconds (loops included, delay excluded), playing afterwards or paused.
  void Goto(double position, bool andPlay = false);

  // State.
  bool IsPlaying() const;
  bool IsComplete() const { return complete_; }
  // Not killed, and not dropped after completing.
  bool isActive() const { return alive_; }
  State state() const;
  bool isStarted() const { return started_; }
  // Time since the first loop began (with loops) or since the current loop began (without).
  double Elapsed(bool includeLoops = true) const;
  // One loop's duration, or all of them (infinity for endless loops).
  double Duration(bool includeLoops = true) const;
  int CompletedLoops() const { return completedLoops_; }
  TweenType type() const { return type_; }

  Ease ease() const { return ease_; }
  float duration() const { return duration_; }
  double elapsed() const { return armed_ ? ArmedPosition() : position_; }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  bool autoKill() const { return autoKill_; }
  const std::string& id() const;
  UpdateType updateType() const { return updateType_; }
  bool independentOfTimeScale() const { return independent_; }
  bool relative() const { return relative_; }
  // The object this tween animates, used as an identity; null for a tween without a target.
  const Object* target() const { return targetKey_; }
  // The sequence holding this tween, or null.
  const Sequence* parent() const { return parent_; }

 protected:
  Tween(TweenType type, const std::shared_ptr<Object>& target, float duration);
  // Called once, when the first loop begins: tweeners read their start values here.
  virtual void Startup() {}
  // Shows the state at eased progress `progress` (1 at the end; eases may leave [0, 1] between) in
  // loop `loop` (counted from 0 for incremental loops, else 0).
  virtual void Apply(double progress, int loop) = 0;
  // True while the position is set rather than played through (Goto, Rewind, Complete, the jump
  // back to the start of a restarted loop): sequences pass their callbacks silently then.
  bool jumping() const { return jumping_; }
  // While the runner steps the tween from its own record (armed), the position lives there: every
  // change to the tween's state or settings first takes the position back and leaves the record.
  void Settle() {
    if (armed_) Disarm();
  }
  // Sequences grow as their items are added.
  void SetDuration(float duration) { duration_ = duration; }
  // Lets go of what the tween animates through (getters, setters, items) once it is dead; never
  // while its Apply runs.
  virtual void Released() {}
  // For a tween that shows a float by `start + change * eased progress` handed to a setter and
  // nothing else: the setter, with the two ends, so the runner can step it without the tween.
  // Null for every other tween.
  virtual const std::function<void(float)>* DirectFloat(float& start, float& change) const {
    (void)start;
    (void)change;
    return nullptr;
  }
  // Runs a callback held by the tween (exceptions go to the caller). A copy runs, so a callback
  // that kills its own tween is not destroyed while it runs.
  static void Fire(const std::function<void()>& callback) {
    if (!callback) return;
    auto running = callback;
    running();
  }

 private:
  friend class Tweens;
  friend class Sequence;
  // The runner's record of a tween in its lists.
  friend struct TweenStep;

  // Frame times summed in floating point fall a hair short of a duration given in single precision
  // (ten frames of 0.1 s against 0.1f): a position this close to a loop's end is at the end.
  static constexpr double END_ALLOWANCE = 1e-6;

  // The runner's step: `deltaTime` seconds of its clock. Inline for the common case, a started
  // single loop on its way past its delay: no loop to find, no end to reach, nothing to announce.
  void Advance(double deltaTime) {
    if (alive_ && playing_ && !complete_ && playAnnounced_ && started_ && loops_ == 1 &&
        delayElapsed_ >= delay_) {
      const double position = position_ + deltaTime;
      const double d = duration_;
      if (d > 0 && position < d * (1 - END_ALLOWANCE)) {
        jumping_ = false;
        position_ = position;
        ShowLoop(0, position);
        if (extras_ && extras_->onUpdate) Fire(extras_->onUpdate);
        return;
      }
    }
    AdvanceFully(deltaTime);
  }
  // Every other step: the play announced, the delay waited, loops passed, the end reached.
  void AdvanceFully(double deltaTime);
  // Sets the position and shows it, running the callbacks passed on the way.
  // `step`: moved by the runner (OnUpdate runs) rather than set by Goto, Rewind or Complete.
  void MoveTo(double position, bool step);
  // The state at `time` seconds into loop `loop`. Inline, as every step of every tween shows one.
  void ShowLoop(int loop, double time) {
    const double d = duration_;
    const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    const double local = d > 0 ? (backwards ? d - time : time) : d;
    double eased;
    if (!extras_) {
      eased = d > 0 ? EaseValue(ease_, local / d) : 1.0;
    } else if (extras_->customEase) {
      eased = d > 0 ? extras_->customEase(local, d) : 1.0;
    } else {
      eased = d > 0 ? EaseValue(ease_, local / d, extras_->overshoot, extras_->period) : 1.0;
    }
    // A tween killed from inside its own Apply lets go of what it animates through once Apply is
    // over, whether Apply returns or throws.
    struct Applying {
      Tween& t;
      explicit Applying(Tween& tween) : t(tween) { t.applying_ = true; }
      ~Applying() {
        t.applying_ = false;
        if (!t.alive_ && !t.released_) {
          t.released_ = true;
          t.Released();
        }
      }
    } applying(*this);
    Apply(eased, loopType_ == LoopType::Incremental ? loop : 0);
  }
  void Finish();
  void Disarm();
  double ArmedPosition() const;
  // Whether the runner may step the tween from its record: a started single loop, playing past its
  // delay and short of its end, without a custom ease, curve parameters or an update callback.
  bool Armable() const;
  // Marks it dead, runs OnKill and lets go of its callbacks.
  void Die();
  void ReleaseCallbacks();
  bool TargetGone() const {
    // A live weak reference means the object's memory is still there to ask.
    return targetKey_ != nullptr && (targetRef_.expired() || targetKey_->IsDestroyed());
  }
  // Loops as a count (infinity for endless).
  double LoopCount() const;
  // Everything a sequence counts as this item's length: its delay and all its loops.
  double SpanInSequence() const;

  // Ordered for the runner: what every step reads comes first.
  double position_ = 0;
  double delayElapsed_ = 0;
  const Object* targetKey_ = nullptr;
  Sequence* parent_ = nullptr;
  float duration_ = 0;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Linear;
  UpdateType updateType_ = UpdateType::Normal;
  bool alive_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool applying_ = false;
  bool jumping_ = false;
  bool released_ = false;
  bool independent_ = false;
  bool playAnnounced_ = false;
  bool inRunner_ = false;
  bool autoKill_ = true;
  bool relative_ = false;
  bool armed_ = false;
  int completedLoops_ = 0;
  // Where the tween sits in its runner list (kept by the runner while the tween is in the list).
  size_t slot_ = 0;
  TweenType type_;
  std::weak_ptr<Object> targetRef_;

  // What few tweens have lives apart, so the runner's walk over thousands of tweens stays in cache.
  struct Extras {
    double overshoot = DEFAULT_OVERSHOOT;
    double period = 0;
    EaseFunction customEase;
    std::string id;
    std::function<void()> onStart, onPlay, onPause, onRewind, onUpdate, onStepComplete, onComplete, onKill;
  };
  Extras& Ext();
  const std::function<void()>& Get(std::function<void()> Extras::*callback) const;
  std::unique_ptr<Extras> extras_;
};

}  // namespace engine
