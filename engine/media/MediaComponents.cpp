// Type names of the media components, as scene documents and scripts spell them.
#include "engine/media/MediaComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

void RegisterMediaComponents() {
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
  ComponentRegistry::Register<Animator>("Animator");
}

}  // namespace engine
