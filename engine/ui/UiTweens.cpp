// Graphic and canvas-group tweens. The accessors hold the component by plain pointer: a tween checks
// that its target is alive before every step, and the target is the component.
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"

namespace engine {

std::shared_ptr<ColorTween> UiTweens::GraphicColor(const std::shared_ptr<Graphic>& graphic, Color end,
                                                   float duration) {
  Graphic* g = graphic.get();
  return Tweens::To<Color>([g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, end, duration,
                           graphic);
}

std::shared_ptr<FloatTween> UiTweens::GraphicFade(const std::shared_ptr<Graphic>& graphic, float alpha,
                                                  float duration) {
  Graphic* g = graphic.get();
  return Tweens::To<float>([g] { return g->color().a; },
                           [g](float a) {
                             Color c = g->color();
                             c.a = a;
                             g->SetColor(c);
                           },
                           alpha, duration, graphic);
}

std::shared_ptr<FloatTween> UiTweens::GroupFade(const std::shared_ptr<CanvasGroup>& group, float alpha,
                                                float duration) {
  CanvasGroup* g = group.get();
  return Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration, group);
}

}  // namespace engine
