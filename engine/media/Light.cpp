// Light: its document fields.
#include "engine/media/Light.h"

#include "engine/core/Fields.h"

namespace engine {

void Light::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("type", type);
  fields("color", color);
  fields("intensity", intensity);
  fields("range", range);
  fields("spotAngle", spotAngle_);
  // Reading writes the field directly, so the value goes through the setter to be clamped: 200 in
  // a document becomes 179.
  if (fields.reading()) SetSpotAngle(spotAngle_);
  fields("shadows", shadows);
  fields("shadowStrength", shadowStrength);
  fields("cullingMask", cullingMask);
}

}  // namespace engine
