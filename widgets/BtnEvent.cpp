// The scene-wide click sound.
#include "widgets/BtnEvent.h"

#include "engine/bundle/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Selectable.h"

namespace {

// Path handed to Resources::Load together with the type name "AudioClip".
constexpr const char* CLICK_CLIP = "Music/button/click";

// Appends to out without clearing it, so one list can gather the buttons of several scenes in
// turn; Start empties the list before the first call.
void CollectActiveButtons(const engine::Scene& scene, std::vector<std::shared_ptr<engine::Button>>& out) {
  for (const auto& root : scene.GetRootGameObjects()) {
    for (auto& button : root->GetComponentsInChildren<engine::Button>(false))
      out.push_back(std::move(button));
  }
}

}  // namespace

void BtnEvent::Start() {
  audiosource_ = gameObject()->AddComponent<engine::AudioSource>();
  audiosource_->SetPlayOnAwake(false);
  audiosource_->SetClip(
      std::dynamic_pointer_cast<engine::AudioClip>(engine::Resources::Load(CLICK_CLIP, "AudioClip")));

  buttons_.clear();
  // Objects kept across scene loads live in a scene of their own, which is fetched separately
  // after this loop.
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    CollectActiveButtons(engine::SceneManager::GetSceneAt(i), buttons_);
  CollectActiveButtons(engine::SceneManager::DontDestroyOnLoadScene(), buttons_);

  // The source belongs to this object; a button outliving it must not keep it, nor play a
  // destroyed one.
  std::weak_ptr<engine::AudioSource> weak = audiosource_;
  for (const auto& button : buttons_) {
    // lock() gives null once the source is freed; IsNull is asked as well because a destroyed
    // component can still be held by a shared pointer.
    button->onClick().AddListener([weak] {
      if (auto source = weak.lock(); !engine::IsNull(source)) source->Play();
    });
  }
}
