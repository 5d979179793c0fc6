// Sequence timelines: placing items, and showing each item as the timeline's time moves.
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Lays tweens, pauses and callbacks on one timeline and shows them as its time moves in either
// direction. The building methods must be called before the start: Adopt checks and claims a
// tween, Place records its start and length, and Grow stretches the duration. Apply turns progress
// into seconds and compares it with previous_ to find the items the step touches, and ShowItem
// converts to a tween's own time. Released ends the tweens along with the sequence.
Sequence::Sequence() : Tween(TweenType::Sequence, nullptr, 0) {}

bool Sequence::HoldsOrIs(const Tween* other) const {
  // Climbing the holders catches indirect loops too, such as adding an outer sequence to one
  // nested inside it.
  for (const Tween* t = this; t != nullptr; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

void Sequence::Adopt(const std::shared_ptr<Tween>& tween) {
  if (isStarted() || !isActive())
    throw InvalidOperationException("items are added to a sequence before it starts");
  if (!tween) throw InvalidOperationException("a sequence item needs a tween");
  if (HoldsOrIs(tween.get())) throw InvalidOperationException("a sequence cannot hold itself");
  if (tween->parent_ != nullptr) throw InvalidOperationException("the tween is already in a sequence");
  if (!tween->isActive()) throw InvalidOperationException("the tween has been killed");
  if (tween->isStarted()) throw InvalidOperationException("the tween has already started");
  // Cut before Place or Prepend reads the span, so the length is measured with one loop.
  if (tween->loops_ < 0) {
    Tweens::Warn("an endless tween in a sequence plays one loop");
    tween->loops_ = 1;
  }
  tween->parent_ = this;
  tween->playing_ = true;
}

void Sequence::Grow(double end) {
  if (end > duration()) SetDuration(static_cast<float>(end));
}

void Sequence::Place(double start, const std::shared_ptr<Tween>& tween) {
  Adopt(tween);
  Item item;
  item.start = std::max(0.0, start);
  item.length = tween->SpanInSequence();
  item.tween = tween;
  items_.push_back(std::move(item));
  // Remembered for Join: with duration 2, appending a 1 s tween sets this to 2, and joining a 4 s
  // tween then grows the timeline to 6.
  lastStart_ = std::max(0.0, start);
  Grow(lastStart_ + items_.back().length);
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  Place(duration(), tween);
  return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  Place(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
  Place(time, tween);
  return *this;
}

Sequence& Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
  Adopt(tween);
  double length = tween->SpanInSequence();
  for (Item& item : items_)
    item.start += length;
  Item item;
  item.length = length;
  item.tween = tween;
  // Put first in the list as well as in time, since Apply goes by list order.
  items_.insert(items_.begin(), std::move(item));
  lastStart_ = 0;
  SetDuration(static_cast<float>(duration() + length));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (isStarted()) throw InvalidOperationException("items are added to a sequence before it starts");
  // No item is stored and lastStart_ stays, so a Join after the pause still goes beside the last
  // tween placed.
  Grow(duration() + std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (isStarted()) throw InvalidOperationException("items are added to a sequence before it starts");
  double length = std::max(0.0f, seconds);
  for (Item& item : items_)
    item.start += length;
  lastStart_ += length;
  SetDuration(static_cast<float>(duration() + length));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (isStarted()) throw InvalidOperationException("items are added to a sequence before it starts");
  Item item;
  item.start = std::max(0.0f, time);
  item.callback = std::move(callback);
  const double at = item.start;
  items_.push_back(std::move(item));
  Grow(at);
  return *this;
}

void Sequence::ShowItem(Item& item, double time) {
  Tween& t = *item.tween;
  if (!t.alive_) return;
  double local = std::clamp(time - item.start, 0.0, item.length);
  // With start 1, length 3 and delay 1, time 1.5 gives -0.5 (still waiting) and time 3 gives 1.
  double position = local - t.delay_;
  if (position < 0) {
    // Still in its delay: a tween that never started keeps its values untouched.
    if (!t.started_) return;
    position = 0;
  }
  t.delayElapsed_ = t.delay_;
  t.MoveTo(position, !item.tween->parent_->jumping());
}

void Sequence::Apply(double progress, int) {
  const double time = progress * duration();
  const bool silent = jumping();
  if (!shown_) {
    // With armedAt_ at 0, a callback at time 0 can fire on the first step; `start > previous_`
    // alone would miss it.
    shown_ = true;
    previous_ = 0;
    armedAt_ = 0;
  }
  if (time >= previous_) {
    // Forwards: items in the order they were added, so a later item on the same property starts
    // from where the earlier one left it.
    for (size_t i = 0; i < items_.size() && isActive(); ++i) {
      Item& item = items_[i];
      if (item.callback) {
        // Covers starts after previous_ up to and including `time`, so a callback on the boundary
        // of two steps does not fire in both. A NaN in armedAt_ equals nothing, which switches the
        // exception off.
        bool passed = (item.start > previous_ || item.start == armedAt_) && item.start <= time;
        if (passed && !silent) Fire(item.callback);
        continue;
      }
      // Items that ended within the step are shown too, so a long step still takes them to their
      // end.
      if (item.start <= time && item.start + item.length >= previous_) ShowItem(item, time);
    }
  } else {
    // In reverse order the earlier items write last, so their values win on a shared property.
    for (size_t i = items_.size(); i-- > 0 && isActive();) {
      Item& item = items_[i];
      if (item.callback) {
        if (item.start <= previous_ && item.start > time && !silent) Fire(item.callback);
        continue;
      }
      if (item.start <= previous_ && item.start + item.length >= time) ShowItem(item, time);
    }
  }
  // After a jump, callbacks exactly where it landed run when the timeline plays on from there.
  armedAt_ = silent ? time : std::numeric_limits<double>::quiet_NaN();
  previous_ = time;
}

void Sequence::Released() {
  // Moved out first, so items_ is already empty while the tweens die.
  auto items = std::move(items_);
  items_.clear();
  for (Item& item : items) {
    if (item.tween) item.tween->Die();
  }
}

}  // namespace engine
