// A tween made of tweens, intervals and callbacks placed on one timeline. The sequence's loops,
// ease and delay apply to the whole timeline; each item keeps its own ease, loops and delay (its
// delay and loops count into its length). Items are added before the sequence starts; a tween added
// to a sequence leaves the runner and is driven by the sequence only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  Sequence();

  // After everything so far.
  Sequence& Append(const std::shared_ptr<Tween>& tween);
  // At the start of the last item appended or inserted, so the two run together.
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  // At `time` seconds into the timeline (it grows when the item ends past its end).
  Sequence& Insert(float time, const std::shared_ptr<Tween>& tween);
  // At the start, moving everything else later by the tween's length.
  Sequence& Prepend(const std::shared_ptr<Tween>& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float time, std::function<void()> callback);

  int itemCount() const { return static_cast<int>(items_.size()); }

 protected:
  void Apply(double progress, int loop) override;
  void Released() override;

 private:
  struct Item {
    double start = 0;
    double length = 0;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
  };
  // Throws unless `tween` may join this sequence now.
  void Adopt(const std::shared_ptr<Tween>& tween);
  void Place(double start, const std::shared_ptr<Tween>& tween);
  void Grow(double end);
  // Shows item `item` at `time` seconds into the timeline.
  static void ShowItem(Item& item, double time);
  // Whether `other` is this sequence or one of the sequences holding it.
  bool HoldsOrIs(const Tween* other) const;

  std::vector<Item> items_;
  double lastStart_ = 0;
  double previous_ = 0;
  double armedAt_ = 0;
  bool shown_ = false;
};

}  // namespace engine
