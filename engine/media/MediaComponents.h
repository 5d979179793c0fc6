// Makes the media components buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers AudioSource, VideoPlayer and Animator; safe to call more than once.
void RegisterMediaComponents();

}  // namespace engine
