// A mesh effect that outlines a text or image widget in one pass: each triangle is enlarged
// outward by the outline width, its uv0 stretched over the added margin at the same texel scale,
// and the spare vertex channels carry what the outline shader needs to tell picture from margin:
//   normal    (0, 0, width)
//   tangent   (0, 0, colour.b, colour.a)
//   uv1, uv2  the triangle's texture rectangle before enlarging (min and max corner)
//   uv3       (colour.r, colour.g)
// The widget is given a material of the outline shader, whose name is the setting "ui.outlineShader".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace engine {
class Material;
}

class MyOutline : public engine::BaseMeshEffect {
 public:
  static constexpr const char* TYPE_NAME = "MyOutline";
  std::string TypeName() const override { return TYPE_NAME; }
  static void RegisterType();

  // The setting naming the outline shader, and the name used when it is not set.
  static constexpr const char* SHADER_SETTING = "ui.outlineShader";
  static constexpr const char* DEFAULT_SHADER = "UI/Outline";
  static std::string ShaderName();

  // Set in the view. A non-zero id replaces the colour from the shared colour table at creation.
  engine::Color OutlineColor = engine::Color::black();
  int OutlineColorId = 1;
  int OutlineWidth = 1;

  void ModifyMesh(engine::VertexHelper& vh) override;
  void Awake() override;
  void Transfer(engine::Fields& fields) override;

  // The scratch triangle list every outline effect shares (inspection by tests).
  static const std::vector<engine::UIVertex>& scratch() { return m_VetexList; }

  // Enlarges one vertex of a triangle: moves it away from the triangle's centre `posCenter` by
  // `pOutLineWidth` in x and in y, shifts its uv0 by `uvPerUnitU`/`uvPerUnitV` (the uv0 change of
  // one unit of movement along x and y, signed) times that movement, and stores the triangle's
  // texture rectangle in uv1 (min) and uv2 (max).
  static void _SetNewPosAndUV(engine::UIVertex& vertex, int pOutLineWidth, engine::Vector2 pPosCenter,
                              engine::Vector2 uvPerUnitU, engine::Vector2 uvPerUnitV,
                              engine::Vector2 pUVOriginMin, engine::Vector2 pUVOriginMax);
  // The uv0 change of one unit of movement along the x axis (`alongX`) or the y axis: the edge
  // closest to that axis with its uv0 span, its length and its direction's sign on the axis.
  static engine::Vector2 UvPerUnit(engine::Vector2 edge, engine::Vector2 uvSpan, bool alongX);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void _Refresh();
  void _ProcessVertices();
  void UseOutlineMaterial();

  // The material the widget had before the outline material replaced it, given back when the
  // effect is switched off: the mesh is then no longer enlarged, and the outline shader would read
  // the default channels as an empty texture rectangle and hide the picture.
  std::shared_ptr<engine::Material> replacedMaterial_;
  std::shared_ptr<engine::Material> outlineMaterial_;
  bool awake_ = false;

  static std::vector<engine::UIVertex> m_VetexList;
};
