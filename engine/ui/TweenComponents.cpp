// Type names of the tween components, as scene documents and scripts spell them.
#include "engine/ui/TweenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/TweenAnimation.h"

namespace engine {

void RegisterTweenComponents() {
  ComponentRegistry::Register<TweenAnimation>("TweenAnimation");
}

}  // namespace engine
