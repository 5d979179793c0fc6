// A graphic that draws a sprite (or a plain coloured rectangle without one). Scripts and the view
// components look sprites up by name.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  // How a Filled image grows with fillAmount: from one edge across, or as a sweep: a quarter turn
  // round the lower-left corner (from the left edge), a half turn round the middle of the bottom edge
  // (from the bottom's left half), or a whole turn round the centre (from straight down).
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // The sprite's name, or empty without a sprite.
  std::string spriteName() const;
  Type type() const { return type_; }
  void SetType(Type type);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value);
  // Share of a Filled image that is drawn, 0..1: from the left (or bottom) edge, or for radial fills
  // that share of the sweep, clockwise unless fillClockwise is off (counter-clockwise sweeps start
  // from the other side: the bottom edge for a quarter turn, the bottom's right half for a half turn).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value);

  // Pointer hits count only where the sprite's alpha is at least this (0..1); 0 takes every hit in
  // the rectangle without reading pixels.
  float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
  void SetAlphaHitTestMinimumThreshold(float threshold);
  bool Raycast(Vector2 screenPoint, Camera* eventCamera) const override;

  // The sprite's texture, or the material's without a sprite.
  std::shared_ptr<Texture2D> mainTexture() const override;

  // Makes the rectangle the size of the sprite.
  void SetNativeSize();

  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  bool fillClockwise_ = true;
  float alphaHitTestMinimumThreshold_ = 0;

  // The mesh of each type over the drawn area `r` with texture rectangle `uv`.
  void AddSliced(VertexHelper& vh, const Rect& r, const Vector4& uv) const;
  void AddTiled(VertexHelper& vh, const Rect& r, const Vector4& uv) const;
  void AddRadial(VertexHelper& vh, const Rect& r, const Vector4& uv) const;

  // Where the sprite is drawn in local space and the texture coordinates at its corners (xMin, yMin,
  // xMax, yMax); false when nothing is drawn.
  bool DrawnArea(Rect& area, Vector4& uv) const;
};

}  // namespace engine
