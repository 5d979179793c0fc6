// One click sound for every button of the loaded scenes: at start it adds an audio source with the
// built-in clip "Music/button/click" and hooks every active button to it. Buttons made later stay
// silent.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

class BtnEvent : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "BtnEvent";
  std::string TypeName() const override { return TYPE_NAME; }

  const std::vector<std::shared_ptr<engine::Button>>& buttons() const { return buttons_; }
  const std::shared_ptr<engine::AudioSource>& audioSource() const { return audiosource_; }

  void Start() override;

 private:
  std::vector<std::shared_ptr<engine::Button>> buttons_;
  std::shared_ptr<engine::AudioSource> audiosource_;
};
