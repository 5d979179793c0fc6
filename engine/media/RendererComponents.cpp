// Type names of the rendering components, as scene documents and scripts spell them.
#include "engine/media/RendererComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Light.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"

namespace engine {

void RegisterRendererComponents() {
  ComponentRegistry::Register<Renderer>("Renderer");
  ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<Light>("Light");
}

}  // namespace engine
