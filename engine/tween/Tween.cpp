// Tween position, loops, easing, control and callbacks.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Setters store settings here, with the rarely used ones in a lazily created Extras, and the
// runner's steps and the direct controls both end in MoveTo. MoveTo starts the tween on first use,
// walks the loops between old and new position, shows values through ShowLoop and fires callbacks
// on the way to Finish and Die. Nearly every change calls Settle first, because while the tween is
// armed its true position lives in the runner's record. Callbacks may kill the tween, so code that
// goes on after one checks alive_ again.
constexpr double INFINITE = std::numeric_limits<double>::infinity();

}  // namespace

// AutoPlay::All starts both kinds playing; otherwise a sequence needs AutoPlaySequences and any
// other type AutoPlayTweeners. The defaults are read once here, so changing them later leaves this
// tween alone.
Tween::Tween(TweenType type, const std::shared_ptr<Object>& target, float duration)
    : targetKey_(target.get()),
      duration_(duration),
      ease_(Tweens::DefaultEase()),
      autoKill_(Tweens::DefaultAutoKill()),
      type_(type),
      targetRef_(target) {
  AutoPlay autoPlay = Tweens::DefaultAutoPlay();
  playing_ =
      autoPlay == AutoPlay::All || (type == TweenType::Sequence ? autoPlay == AutoPlay::AutoPlaySequences
                                                                : autoPlay == AutoPlay::AutoPlayTweeners);
}

Tween& Tween::SetEase(Ease ease) {
  Settle();
  ease_ = ease;
  // ShowLoop prefers a custom curve to ease_, so a leftover one would hide the new ease. Overshoot
  // and period stay as they were.
  if (extras_) extras_->customEase = nullptr;
  return *this;
}

Tween& Tween::SetEase(Ease ease, double overshoot, double period) {
  SetEase(ease);
  // Default parameters create no Extras, but existing Extras are overwritten even with defaults,
  // so values from an earlier call do not linger.
  if (extras_ || overshoot != DEFAULT_OVERSHOOT || period != 0) {
    Ext().overshoot = overshoot;
    Ext().period = period;
  }
  return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
  Settle();
  // Tested before the move below empties the argument. A null function gives Linear.
  ease_ = ease ? Ease::Custom : Ease::Linear;
  Ext().customEase = std::move(ease);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
  Settle();
  if (started_) return *this;
  // Any negative count becomes -1 (endless) and 0 becomes 1, so loops_ is -1 or at least 1.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = loopType;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  Settle();
  if (started_) return *this;
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  Ext().id = std::move(id);
  return *this;
}

// Returns a reference, so a tween without Extras hands out one shared empty string instead of a
// temporary.
const std::string& Tween::id() const {
  static const std::string none;
  return extras_ ? extras_->id : none;
}

// Creates the Extras on first use. It settles even when they exist, since the caller is about to
// write through the reference.
Tween::Extras& Tween::Ext() {
  // Extras hold what decides whether the runner may step the tween from its record.
  Settle();
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const std::function<void()>& Tween::Get(std::function<void()> Extras::*callback) const {
  static const std::function<void()> none;
  return extras_ ? (*extras_).*callback : none;
}

// Key and weak reference must change together, as TargetGone reads both. A null target clears the
// key, and the tween then never counts as having lost its target.
Tween& Tween::SetTarget(const std::shared_ptr<Object>& target) {
  Settle();
  targetRef_ = target;
  targetKey_ = target.get();
  return *this;
}

Tween& Tween::SetUpdate(UpdateType updateType, bool independentOfTimeScale) {
  Settle();
  // Once the tween has started or sits in a sequence, both arguments are ignored, the time scale
  // flag too; the overload below can still change that flag.
  if (started_ || parent_ != nullptr) return *this;
  UpdateType before = updateType_;
  updateType_ = updateType;
  independent_ = independentOfTimeScale;
  // The update type has already changed by now, so the runner is given the former one as well.
  if (before != updateType) Tweens::Moved(*this, before);
  return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
  Settle();
  independent_ = independentOfTimeScale;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (!started_) relative_ = relative;
  return *this;
}

// Goes through the setters, so their limits hold: on a started tween, loops, delay, update
// settings and relative are left alone. An empty id, an expired target and empty callbacks keep
// what the tween already has.
Tween& Tween::SetAs(const TweenParams& p) {
  if (p.customEase) {
    SetEase(p.customEase);
  } else {
    SetEase(p.ease, p.overshoot, p.period);
  }
  SetLoops(p.loops, p.loopType);
  SetDelay(p.delay);
  SetAutoKill(p.autoKill);
  if (!p.id.empty()) SetId(p.id);
  if (auto target = p.target.lock()) SetTarget(target);
  SetUpdate(p.updateType, p.independentOfTimeScale);
  SetRelative(p.relative);
  // Skipping empty callbacks also avoids creating Extras for nothing.
  auto copy = [this](std::function<void()> Extras::*to, const std::function<void()>& from) {
    if (from) Ext().*to = from;
  };
  copy(&Extras::onStart, p.onStart);
  copy(&Extras::onPlay, p.onPlay);
  copy(&Extras::onPause, p.onPause);
  copy(&Extras::onRewind, p.onRewind);
  copy(&Extras::onUpdate, p.onUpdate);
  copy(&Extras::onStepComplete, p.onStepComplete);
  copy(&Extras::onComplete, p.onComplete);
  copy(&Extras::onKill, p.onKill);
  return *this;
}

// Takes a snapshot of the settings and applies it as parameters. Progress such as position,
// completed loops and the playing state is not copied.
Tween& Tween::SetAs(const Tween& o) {
  TweenParams p;
  p.ease = o.ease_;
  if (o.extras_) {
    const Extras& e = *o.extras_;
    p.overshoot = e.overshoot;
    p.period = e.period;
    p.customEase = e.customEase;
    p.id = e.id;
    p.onStart = e.onStart;
    p.onPlay = e.onPlay;
    p.onPause = e.onPause;
    p.onRewind = e.onRewind;
    p.onUpdate = e.onUpdate;
    p.onStepComplete = e.onStepComplete;
    p.onComplete = e.onComplete;
    p.onKill = e.onKill;
  }
  p.loops = o.loops_;
  p.loopType = o.loopType_;
  p.delay = o.delay_;
  p.autoKill = o.autoKill_;
  p.target = o.targetRef_;
  p.updateType = o.updateType_;
  p.independentOfTimeScale = o.independent_;
  p.relative = o.relative_;
  return SetAs(p);
}

// Like the setters below, replaces the earlier callback rather than adding to it; an empty
// function removes it.
Tween& Tween::OnStart(std::function<void()> callback) {
  Ext().onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnPlay(std::function<void()> callback) {
  Ext().onPlay = std::move(callback);
  return *this;
}
Tween& Tween::OnPause(std::function<void()> callback) {
  Ext().onPause = std::move(callback);
  return *this;
}
Tween& Tween::OnRewind(std::function<void()> callback) {
  Ext().onRewind = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  Ext().onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
  Ext().onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  Ext().onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  Ext().onKill = std::move(callback);
  return *this;
}

// Does nothing on a completed tween, which needs Restart, Rewind or Goto to leave its end first.
void Tween::Play() {
  if (!alive_ || parent_ != nullptr || complete_ || playing_) return;
  playing_ = true;
  Fire(Get(&Extras::onPlay));
}

void Tween::Pause() {
  Settle();
  if (!alive_ || parent_ != nullptr || !playing_) return;
  playing_ = false;
  Fire(Get(&Extras::onPause));
}

void Tween::TogglePause() {
  if (IsPlaying()) {
    Pause();
  } else {
    Play();
  }
}

void Tween::Restart(bool includeDelay) {
  if (!alive_ || parent_ != nullptr) return;
  // Rewind clears complete_ and playing_, without which Play would return early. OnRewind
  // therefore runs before OnPlay.
  Rewind(includeDelay);
  Play();
}

void Tween::Rewind(bool includeDelay) {
  Settle();
  if (!alive_ || parent_ != nullptr) return;
  playing_ = false;
  // Runs while position_ still holds the old place, so MoveTo can step back through the loops and
  // show the start values. started_ stays true, so a replay keeps the start values read the first
  // time and does not run OnStart again.
  if (started_ && (position_ > 0 || complete_)) MoveTo(0, false);
  if (!alive_) return;
  complete_ = false;
  completedLoops_ = 0;
  position_ = 0;
  // Without includeDelay the delay counts as already waited.
  delayElapsed_ = includeDelay ? 0 : delay_;
  Fire(Get(&Extras::onRewind));
}

void Tween::Complete() {
  Settle();
  if (!alive_ || complete_ || parent_ != nullptr) return;
  delayElapsed_ = delay_;
  if (loops_ < 0 && duration_ > 0) {
    // An endless tween ends where its current loop ends.
    if (TargetGone()) {
      Die();
      return;
    }
    // Position 0 makes MoveTo run Startup and OnStart, so there are start values to show an end
    // from.
    if (!started_) MoveTo(0, false);
    if (!alive_) return;
    // With a duration of 2 and position 5 this is loop 2: its end is shown, completedLoops_
    // becomes 3 and Finish sets the position to 6.
    int loop = static_cast<int>(std::floor(position_ / duration_));
    ShowLoop(loop, duration_);
    completedLoops_ = loop + 1;
    Fire(Get(&Extras::onStepComplete));
    if (alive_) Finish();
    return;
  }
  MoveTo(Duration(true), false);
}

void Tween::Kill(bool complete) {
  Settle();
  if (!alive_ || parent_ != nullptr) return;
  if (complete) Complete();
  // Completing may already have killed it through auto-kill; with auto-kill off it is still alive
  // here.
  if (alive_) Die();
}

void Tween::Goto(double position, bool andPlay) {
  Settle();
  if (!alive_ || parent_ != nullptr) return;
  delayElapsed_ = delay_;
  // A target position at or past the end leaves the flag set, so MoveTo shows the end again
  // without repeating the completion callbacks.
  if (complete_ && position < Duration(true)) complete_ = false;
  MoveTo(position, false);
  // A move that reached the end stays stopped whatever andPlay says. OnPlay and OnPause do not run
  // for this change.
  if (alive_ && !complete_) playing_ = andPlay;
}

bool Tween::IsPlaying() const {
  return alive_ && playing_ && !complete_;
}

Tween::State Tween::state() const {
  // Tested before alive_, so a tween dropped by auto-kill after completing still reports
  // Completed.
  if (complete_) return State::Completed;
  return alive_ ? State::Running : State::Killed;
}

double Tween::LoopCount() const {
  return loops_ < 0 ? INFINITE : static_cast<double>(loops_);
}

double Tween::Elapsed(bool includeLoops) const {
  const double position = elapsed();
  if (includeLoops) return position;
  if (duration_ <= 0) return 0;
  // At the end the remainder below would be 0: position 6 with loops of 2 s must give 2, while
  // position 5 on the way gives 1.
  if (complete_) return duration_;
  return position - std::floor(position / duration_) * duration_;
}

double Tween::Duration(bool includeLoops) const {
  double d = std::max(0.0f, duration_);
  // Zero is handled apart because 0 times an endless count would be NaN.
  return includeLoops ? (d > 0 ? d * LoopCount() : 0) : d;
}

double Tween::SpanInSequence() const {
  // An endless item counts as one loop: a delay of 0.5 and a duration of 2 span 6.5 with 3 loops
  // and 2.5 when endless.
  return delay_ + std::max(0.0f, duration_) * std::min(LoopCount(), static_cast<double>(std::max(1, loops_)));
}

void Tween::AdvanceFully(double deltaTime) {
  if (!alive_ || !playing_ || complete_) return;
  // Announced on the first step, before the delay has been waited.
  if (!playAnnounced_) {
    playAnnounced_ = true;
    Fire(Get(&Extras::onPlay));
    if (!alive_) return;
  }
  if (delayElapsed_ < delay_) {
    delayElapsed_ += deltaTime;
    if (delayElapsed_ < delay_ * (1 - END_ALLOWANCE)) return;
    // Time beyond the delay moves the tween in the same step: a delay of 0.5 with 0.4 waited and a
    // step of 0.25 leaves 0.15.
    deltaTime = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  double position = position_ + deltaTime;
  const double d = duration_;
  if (loops_ == 1 && started_ && d > 0 && position < d * (1 - END_ALLOWANCE)) {
    // The common case, one loop on its way: no loop to find, no end to reach.
    jumping_ = false;
    position_ = position;
    ShowLoop(0, position);
    if (extras_ && extras_->onUpdate) Fire(extras_->onUpdate);
    return;
  }
  if (d > 0) {
    // Snaps to a loop boundary from either side, so a sum a hair short of it ends the loop in this
    // step, not the next.
    double nearest = std::round(position / d) * d;
    if (std::fabs(position - nearest) <= END_ALLOWANCE * d) position = nearest;
  }
  MoveTo(position, true);
}

void Tween::MoveTo(double position, bool step) {
  if (!alive_) return;
  if (TargetGone()) {
    Tweens::Note("a tween ended with its destroyed target");
    Die();
    return;
  }
  if (!started_) {
    // Set before Startup and OnStart, so a call back into MoveTo from either does not start the
    // tween twice.
    started_ = true;
    Startup();
    Fire(Get(&Extras::onStart));
    if (!alive_) return;
  }
  jumping_ = !step;
  const double d = duration_;
  const double count = LoopCount();
  if (d <= 0) {
    // No duration: the end at once, as an instant change would be.
    if (complete_) return;
    ShowLoop(0, 0);
    // All loops count as done at once, an endless tween as one, with a single OnStepComplete.
    completedLoops_ = loops_ < 0 ? 1 : loops_;
    if (step) Fire(Get(&Extras::onUpdate));
    Fire(Get(&Extras::onStepComplete));
    if (alive_) Finish();
    return;
  }
  const double full = d * count;
  position = std::clamp(position, 0.0, full);
  const int last = loops_ < 0 ? std::numeric_limits<int>::max() : loops_ - 1;
  auto loopAt = [&](double p) {
    // The very end belongs to the last loop: with 3 loops of 2 s, position 6 would otherwise give
    // loop 3. For endless tweens the cap below keeps the cast within int.
    if (p >= full) return last;
    return static_cast<int>(std::min<double>(std::floor(p / d), last));
  };
  const int from = loopAt(position_);
  const int to = loopAt(position);
  if (to > from) {
    // Through the end of the loop it was in, then into the new one.
    ShowLoop(from, d);
    for (int loop = from; loop < to; ++loop) {
      completedLoops_ = loop + 1;
      Fire(Get(&Extras::onStepComplete));
      if (!alive_) return;
    }
    // A yoyo turns where it is; the other loop types jump back to their start.
    jumping_ = !step || loopType_ != LoopType::Yoyo;
    ShowLoop(to, 0);
    jumping_ = !step;
  } else if (to < from) {
    // Backwards through the start of the loop it was in.
    jumping_ = true;
    // Going back shows the edges of both loops but runs no OnStepComplete; completedLoops_ drops
    // to the new loop further down.
    ShowLoop(from, 0);
    ShowLoop(to, d);
    jumping_ = !step;
  }
  position_ = position;
  if (position >= full) {
    ShowLoop(last, d);
    // Already finished, so the end value is shown again without callbacks.
    if (complete_) return;
    completedLoops_ = loops_;
    if (step) Fire(Get(&Extras::onUpdate));
    Fire(Get(&Extras::onStepComplete));
    if (alive_) Finish();
    return;
  }
  complete_ = false;
  completedLoops_ = to;
  ShowLoop(to, position - to * d);
  if (step) Fire(Get(&Extras::onUpdate));
}

void Tween::Finish() {
  Settle();
  // Marked done before the callback so that a callback completing this target again finds nothing.
  complete_ = true;
  playing_ = false;
  position_ = Duration(true);
  // An endless tween has no finite total, so its position is the loops it completed.
  if (!std::isfinite(position_)) position_ = completedLoops_ * static_cast<double>(duration_);
  Fire(Get(&Extras::onComplete));
  // A tween inside a sequence stays alive after its end, as the sequence goes on driving it.
  if (alive_ && autoKill_ && parent_ == nullptr) Die();
}

void Tween::Die() {
  Settle();
  if (!alive_) return;
  alive_ = false;
  playing_ = false;
  // Taken out before the callbacks are cleared and run last, when the tween is already dead and a
  // nested Die returns at once.
  std::function<void()> onKill = extras_ ? std::move(extras_->onKill) : nullptr;
  ReleaseCallbacks();
  // While Apply runs, what it works through must stay; the guard in ShowLoop then calls Released
  // when Apply is over.
  if (!applying_ && !Tweens::Showing(*this)) {
    released_ = true;
    Released();
  }
  Fire(onKill);
}

void Tween::Disarm() {
  Tweens::Disarm(*this);
}

double Tween::ArmedPosition() const {
  return Tweens::ArmedPosition(*this);
}

bool Tween::Armable() const {
  if (!alive_ || !playing_ || complete_ || !playAnnounced_ || !started_ || applying_) return false;
  if (loops_ != 1 || delayElapsed_ < delay_ || parent_ != nullptr) return false;
  const double d = duration_;
  // Near its end the tween must go through MoveTo, which finishes it. The negated test also turns
  // away a duration that is NaN.
  if (!(d > 0 && position_ < d * (1 - END_ALLOWANCE))) return false;
  if (!extras_) return true;
  const Extras& e = *extras_;
  // An id or the other callbacks do not prevent arming, as a plain step short of the end uses none
  // of them.
  return !e.customEase && !e.onUpdate && e.overshoot == DEFAULT_OVERSHOOT && e.period == 0;
}

void Tween::ReleaseCallbacks() {
  // Callbacks often hold what holds the tween (a script's closure): letting go breaks the cycle.
  if (!extras_) return;
  Extras& e = *extras_;
  e.onStart = e.onPlay = e.onPause = e.onRewind = e.onUpdate = e.onStepComplete = e.onComplete = e.onKill =
      nullptr;
  e.customEase = nullptr;
}

}  // namespace engine
