// A click sound for one widget: each click plays clickClip once, over any earlier plays.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class ButtonEventWithAudio : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  static constexpr const char* TYPE_NAME = "ButtonEventWithAudio";
  std::string TypeName() const override { return TYPE_NAME; }

  // Nothing sounds while it is unset.
  std::shared_ptr<engine::AudioClip> clickClip;

  const std::shared_ptr<engine::AudioSource>& audioSource() const { return m_AudioSource; }

  // Takes the audio source of this object; without one, a silent-at-start source is added to the
  // parent object.
  void Start() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void Transfer(engine::Fields& fields) override;

 protected:
  std::shared_ptr<engine::AudioSource> m_AudioSource;
};
