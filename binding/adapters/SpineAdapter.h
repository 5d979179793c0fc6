// Plays the skeletal animation a bound value names and reports every completed animation of its
// skeleton graphic. A value is "name,loop,fallback": the animation `name` when the skeleton has it,
// else `fallback`, on track 0, looping when `loop` reads "true" (any letter case).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/adapters/Lifeline.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace Morvel {

class SpineAdapter : public AdapterBaseT<engine::skeleton::SkeletonGraphic>,
                     public DataConsumerT<std::optional<std::string>>,
                     public EventEmitter {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.SpineAdapter";

  // Back to the setup pose, every track cleared, before each animation is set.
  bool Clear = false;
  // Authored beside BindTo for the view-model's side; the host does not read it.
  std::string ActBindTo;

  // An empty or missing value plays nothing. A write never fails: a value of too few pieces, a loop
  // flag that is neither "true" nor "false", or a graphic with no skeleton stops the write where it
  // is, keeping what was done before.
  void SetValue(std::optional<std::string> v) override;

  // Called with the empty text each time an animation of the skeleton completes.
  const std::function<void(std::string)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::string)> callback) { onAction_ = std::move(callback); }

  void Transfer(engine::Fields& fields) override;

 private:
  void Play(engine::skeleton::SkeletonGraphic& graphic, const std::string& v);

  std::function<void(std::string)> onAction_;
  // The skeleton data asset whose animation state this adapter listens to: it subscribes once per
  // asset, so each completion is reported once however many values are written.
  std::string assetName_;
  Lifeline lifeline_;
};

}  // namespace Morvel
