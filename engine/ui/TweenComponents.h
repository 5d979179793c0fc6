// Makes the tween components buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers TweenAnimation; safe to call more than once.
void RegisterTweenComponents();

}  // namespace engine
