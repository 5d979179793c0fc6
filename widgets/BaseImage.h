// A minimal sprite-showing graphic: it supplies the sprite, its texture, the pixel density and the
// layout sizes, and draws the graphic's default rectangle. Shaped images derive from it and replace
// the mesh and the hit test.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class BaseImage : public engine::Graphic, public engine::ILayoutElement, public engine::ICanvasRaycastFilter {
 public:
  static constexpr const char* TYPE_NAME = "BaseImage";
  std::string TypeName() const override { return TYPE_NAME; }

  const std::shared_ptr<engine::Sprite>& sprite() const { return m_Sprite; }
  // A different sprite marks the whole graphic dirty.
  void SetSprite(const std::shared_ptr<engine::Sprite>& value);
  // The temporary replacement when one is set, else the sprite.
  const std::shared_ptr<engine::Sprite>& overrideSprite() const;
  void SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value);

  // The texture of overrideSprite; a shared white texture without one.
  std::shared_ptr<engine::Texture2D> mainTexture() const;
  // Sprite pixels per layout unit: sprites count 100 pixels per unit, divided by the canvas's
  // reference density (100 without a canvas).
  float pixelsPerUnit() const;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

  void Transfer(engine::Fields& fields) override;

 protected:
  std::shared_ptr<engine::Sprite> m_Sprite;
  std::shared_ptr<engine::Sprite> m_OverrideSprite;
};
