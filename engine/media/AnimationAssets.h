// Makes animator controllers (".controller") and animation clips (".anim") loadable from bundles.
#pragma once

namespace engine {

// Installs the bundle readers of both asset types; safe to call more than once.
void RegisterAnimationTypes();

}  // namespace engine
