// A mesh effect that tints its widget with a horizontal or vertical colour gradient, blended with the
// colours the widget gave its vertices. Positions along the axis are scaled so the mesh's extent
// spans the gradient from 0 to 1, shifted down by Offset.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "widgets/Gradient.h"

namespace MyUtils {

enum class GradientType {
  Horizontal = 0,
  Vertical = 1,
};

enum class GradientBlend {
  Override = 0,
  Add = 1,
  Multiply = 2,
};

class MyGradient : public engine::BaseMeshEffect {
 public:
  static constexpr const char* TYPE_NAME = "MyGradient";
  std::string TypeName() const override { return TYPE_NAME; }

  MyGradient();
  // Makes the type buildable from documents and copyable by name.
  static void RegisterType();

  // A change shows at the widget's next mesh rebuild.
  GradientType gradientType() const { return _gradientType; }
  void SetGradientType(GradientType value) { _gradientType = value; }
  GradientBlend blendMode() const { return _blendMode; }
  void SetBlendMode(GradientBlend value) { _blendMode = value; }
  float offset() const { return _offset; }
  void SetOffset(float value) { _offset = value; }
  const engine::Gradient& effectGradient() const { return _effectGradient; }
  void SetEffectGradient(const engine::Gradient& value) { _effectGradient = value; }

  void ModifyMesh(engine::VertexHelper& vh) override;
  void Transfer(engine::Fields& fields) override;

  // The blend of vertex colour `a` with gradient colour `b` under `mode`, unclamped.
  static engine::Color BlendColor(GradientBlend mode, engine::Color a, engine::Color b);

 private:
  engine::Color BlendColor(engine::Color a, engine::Color b) const { return BlendColor(_blendMode, a, b); }

  GradientType _gradientType = GradientType::Horizontal;
  GradientBlend _blendMode = GradientBlend::Multiply;
  float _offset = 0;
  engine::Gradient _effectGradient;
};

}  // namespace MyUtils
