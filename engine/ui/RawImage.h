// A graphic that draws a texture region directly (no sprite), e.g. a video picture or a render.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> mainTexture() const override;
  // The drawn part of the texture in 0..1 coordinates.
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect rect);

  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

// Groups a subtree: alpha is the subtree's opacity as drawn, and switching off interactable or
// blocksRaycasts disables the widgets or hit tests below it (ignoreParentGroups stops the climb).
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups above `object` (itself included) let it be hit and used.
  static bool AllowsRaycast(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  // The enabled groups, in the order they were enabled. Their switches are plain fields, so whoever
  // keeps a hit test across frames compares what these hold.
  static const std::vector<const CanvasGroup*>& Enabled();

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
