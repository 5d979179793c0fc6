// Exposes the UI's tween shortcuts and the tween animation component to scripts.
#include "engine/ui/UiTweens_lua.h"

#include <memory>
#include <string>
#include <variant>

#include "engine/tween/Tween_lua.h"
#include "engine/ui/TweenAnimation.h"
#include "engine/ui/UiTweens.h"
#include "lua/Binding.h"

namespace engine {

// Registers the script-facing side of UI tweening in one pass. Three local lambdas check their
// target, start the tween through UiTweens and hand it back as a plain Tween. The same lambdas
// serve as functions on the Tweens table and as methods on graphics and canvas groups, so both
// call styles share one check and one error text. The tween animation component follows, with its
// kind enum bound ahead of the class whose field uses it.
void RegisterUiTweensLua(lua_State* L) {
  // The spelled-out return type turns the ColorTween pointer into a Tween pointer. Without it the
  // lambda would return the derived type, and scripts would be handed a different type from the
  // one the fade lambdas return.
  auto color = [](std::shared_ptr<Graphic> g, Color end, float duration) -> std::shared_ptr<Tween> {
    if (IsNull(g)) throw lua::ArgError("Color needs a graphic to tween");
    return UiTweens::GraphicColor(g, end, duration);
  };
  auto fadeGraphic = [](std::shared_ptr<Graphic> g, float alpha, float duration) -> std::shared_ptr<Tween> {
    if (IsNull(g)) throw lua::ArgError("Fade needs a graphic or a canvas group to tween");
    return UiTweens::GraphicFade(g, alpha, duration);
  };
  auto fadeGroup = [](std::shared_ptr<CanvasGroup> g, float alpha, float duration) -> std::shared_ptr<Tween> {
    if (IsNull(g)) throw lua::ArgError("Fade needs a graphic or a canvas group to tween");
    return UiTweens::GroupFade(g, alpha, duration);
  };
  lua::Class<TweensLuaTable>(L, "Engine.Tweens")
      .Function("Color", color)
      .Function("Fade", [fadeGraphic, fadeGroup](
                            std::variant<std::shared_ptr<Graphic>, std::shared_ptr<CanvasGroup>> target,
                            float alpha, float duration) {
        // Holding the right alternative is not enough, since the pointer inside may be null. A
        // null graphic fails this test, fails the group test too because the variant holds the
        // other type, and so ends at the throw below.
        if (auto* g = std::get_if<std::shared_ptr<Graphic>>(&target); g && *g)
          return fadeGraphic(*g, alpha, duration);
        if (auto* c = std::get_if<std::shared_ptr<CanvasGroup>>(&target); c && *c)
          return fadeGroup(*c, alpha, duration);
        throw lua::ArgError("Fade needs a graphic or a canvas group to tween");
      });
  // A method call passes its receiver as the first argument, so graphic:TweenFade(0.5, 2) reaches
  // fadeGraphic with g as the graphic, alpha 0.5 and duration 2. Keep the target first in these
  // lambdas.
  lua::Class<Graphic>(L, "Engine.UI.Graphic").Method("TweenColor", color).Method("TweenFade", fadeGraphic);
  lua::Class<CanvasGroup>(L, "Engine.CanvasGroup").Method("TweenFade", fadeGroup);

  lua::Enum<TweenAnimation::Kind>(L, "Engine.TweenAnimationKind")
      .Value("Move", TweenAnimation::Kind::Move)
      .Value("LocalMove", TweenAnimation::Kind::LocalMove)
      .Value("Rotate", TweenAnimation::Kind::Rotate)
      .Value("LocalRotate", TweenAnimation::Kind::LocalRotate)
      .Value("Scale", TweenAnimation::Kind::Scale)
      .Value("AnchorPos", TweenAnimation::Kind::AnchorPos)
      .Value("SizeDelta", TweenAnimation::Kind::SizeDelta)
      .Value("Color", TweenAnimation::Kind::Color)
      .Value("Fade", TweenAnimation::Kind::Fade)
      .Value("PunchPosition", TweenAnimation::Kind::PunchPosition)
      .Value("PunchRotation", TweenAnimation::Kind::PunchRotation)
      .Value("PunchScale", TweenAnimation::Kind::PunchScale)
      .Value("ShakePosition", TweenAnimation::Kind::ShakePosition)
      .Value("ShakeRotation", TweenAnimation::Kind::ShakeRotation)
      .Value("ShakeScale", TweenAnimation::Kind::ShakeScale);
  // The settings are bound straight to the component's members, while "tween" goes through a
  // getter and has no setter here.
  lua::Class<TweenAnimation>(L, "Engine.TweenAnimation")
      .Base<Behaviour>()
      .Field("kind", &TweenAnimation::kind)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("id", &TweenAnimation::id)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("autoKill", &TweenAnimation::autoKill)
      .Field("relative", &TweenAnimation::relative)
      .Field("isFrom", &TweenAnimation::isFrom)
      .Field("endValueV3", &TweenAnimation::endValueV3)
      .Field("endValueV2", &TweenAnimation::endValueV2)
      .Field("endValueFloat", &TweenAnimation::endValueFloat)
      .Field("endValueColor", &TweenAnimation::endValueColor)
      .Property("tween", [](const TweenAnimation& a) { return a.tween(); })
      .Method("Play", &TweenAnimation::Play)
      .Method("Pause", &TweenAnimation::Pause)
      .Method("Restart", &TweenAnimation::Restart)
      .Method("Rewind", &TweenAnimation::Rewind)
      .Method("Complete", &TweenAnimation::Complete)
      .Method("Kill", &TweenAnimation::Kill);
}

}  // namespace engine
