// A light as scenes place it and scripts change it: kind, colour, intensity, range, spot angle and
// shadows. Nothing is lit here; the renderer reads these.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Behaviour {
 public:
  enum class Type { Spot = 0, Directional = 1, Point = 2 };
  enum class Shadows { None = 0, Hard = 1, Soft = 2 };

  Type type = Type::Point;
  Color color = Color::white();
  float intensity = 1;
  // Reach of point and spot lights in world units.
  float range = 10;
  // Full cone angle of a spot light in degrees, kept within 1..179.
  float spotAngle() const { return spotAngle_; }
  void SetSpotAngle(float degrees) { spotAngle_ = Mathf::Clamp(degrees, 1.0f, 179.0f); }
  Shadows shadows = Shadows::None;
  float shadowStrength = 1;
  int cullingMask = -1;

  void Transfer(Fields& fields) override;

 private:
  float spotAngle_ = 30;
};

}  // namespace engine
