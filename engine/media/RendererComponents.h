// Makes the renderers, the particle system and the light buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers Renderer, SkinnedMeshRenderer, LineRenderer, ParticleSystem and Light; safe to call more
// than once.
void RegisterRendererComponents();

}  // namespace engine
