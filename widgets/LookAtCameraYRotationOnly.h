// An upright billboard: every frame it turns about the vertical axis only, to face a camera.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
}

class LookAtCameraYRotationOnly : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "LookAtCameraYRotationOnly";
  std::string TypeName() const override { return TYPE_NAME; }

  std::shared_ptr<engine::Camera> cameraToLookAt;

  void Update() override;
  void Transfer(engine::Fields& fields) override;
};
