// AnimationEventAdapter: clip events as events.
#include "binding/adapters/AnimationEventAdapter.h"

#include "engine/core/Invokables.h"

namespace Morvel {

void AnimationEventAdapter::TiggerEvent(const std::string& eventName) {
  // Events that arrive before a callback is set are dropped, not queued, so a callback installed
  // later does not hear of them.
  if (onAction_) onAction_(eventName);
}

void AnimationEventAdapter::RegisterInvokables() {
  engine::Invokables::Register<AnimationEventAdapter>(EVENT_METHOD, &AnimationEventAdapter::TiggerEvent);
}

}  // namespace Morvel
