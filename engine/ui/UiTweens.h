// Shortcut tweens of the UI: a graphic's colour and alpha, a canvas group's alpha. Each names the
// graphic or group as its target, so destroying it ends the tween.
#pragma once

#include <memory>

#include "engine/tween/ValueTween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"

namespace engine {

class UiTweens {
 public:
  static std::shared_ptr<ColorTween> GraphicColor(const std::shared_ptr<Graphic>& graphic, Color end,
                                                  float duration);
  // The colour's alpha only; the other channels are left to whatever else writes them.
  static std::shared_ptr<FloatTween> GraphicFade(const std::shared_ptr<Graphic>& graphic, float alpha,
                                                 float duration);
  static std::shared_ptr<FloatTween> GroupFade(const std::shared_ptr<CanvasGroup>& group, float alpha,
                                               float duration);
};

}  // namespace engine
