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

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // The sprite's name, or empty without a sprite.
  std::string spriteName() const;
  Type type() const { return type_; }
  void SetType(Type type);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value);
  // Share of a Filled image that is drawn, 0..1 (left to right).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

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
};

}  // namespace engine
