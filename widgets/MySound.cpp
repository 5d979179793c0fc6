// MySound: one lazily loaded clip per widget.
#include "widgets/MySound.h"

#include "assets/AssetManager.h"
#include "engine/bundle/AudioClip.h"
#include "engine/core/Fields.h"

// Asks the asset manager for the clip only while the cached one is null, so a failed load is tried
// again on the next call.
std::shared_ptr<engine::AudioClip> MySound::GetClip() {
  if (engine::IsNull(clip)) clip = MyUtils::AssetManager::LoadAudio(SoundPath, fileAB);
  return clip;
}

void MySound::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("SoundPath", SoundPath);
  fields("fileAB", fileAB);
}
