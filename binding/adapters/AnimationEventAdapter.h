// Reports the animation events of the clips its animator plays: a clip event calling
// "TiggerEvent" with a name reports that name.
#pragma once

#include <functional>
#include <string>

#include "binding/AdapterBase.h"
#include "engine/media/Animator.h"

namespace Morvel {

class AnimationEventAdapter : public AdapterBaseT<engine::Animator>, public EventEmitter {
 public:
  static constexpr const char* TYPE_NAME = "Morvel.AnimationEventAdapter";
  // The method clip events name.
  static constexpr const char* EVENT_METHOD = "TiggerEvent";

  const std::function<void(std::string)>& OnAction() const { return onAction_; }
  void SetOnAction(std::function<void(std::string)> callback) { onAction_ = std::move(callback); }

  void TiggerEvent(const std::string& eventName);
  // Makes TiggerEvent callable by clip events.
  static void RegisterInvokables();

 private:
  std::function<void(std::string)> onAction_;
};

}  // namespace Morvel
