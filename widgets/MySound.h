// Names the click sound of one widget. The Lua view component asks it for the clip when the widget
// is tapped; the clip is loaded on first use and kept.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioClip;
}

class MySound : public engine::Behaviour {
 public:
  // Asset path of the clip.
  std::string SoundPath;
  // Passed to the asset manager as its own-bundle flag.
  bool fileAB = false;

  // The cached clip, or the clip loaded from SoundPath (none when the asset is missing).
  std::shared_ptr<engine::AudioClip> GetClip();

  void Transfer(engine::Fields& fields) override;

 private:
  std::shared_ptr<engine::AudioClip> clip;
};
