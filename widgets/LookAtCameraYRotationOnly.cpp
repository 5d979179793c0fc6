// Upright billboard.
#include "widgets/LookAtCameraYRotationOnly.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

void LookAtCameraYRotationOnly::Update() {
  if (engine::IsNull(cameraToLookAt)) return;
  engine::Vector3 own = transform()->position();
  engine::Vector3 camera = cameraToLookAt->transform()->position();
  // The camera brought to this object's height: the forward axis then lies in the horizontal
  // plane, so only the yaw changes. Right above or below there is no direction to face.
  float dx = camera.x - own.x;
  float dz = camera.z - own.z;
  if (dx == 0 && dz == 0) return;
  transform()->SetRotation(engine::Quaternion::Euler(0, std::atan2(dx, dz) * engine::Mathf::Rad2Deg, 0));
}

void LookAtCameraYRotationOnly::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("cameraToLookAt", cameraToLookAt);
}
