// Exposes running tweens, their eases and the tween runner to scripts.
#include "engine/tween/Tween_lua.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/tween/Tweens.h"
#include "lua/Binding.h"

namespace engine {

namespace {
// Scripts pass the target object; the runner keys tweens by its identity only.
const Object* Key(const std::shared_ptr<Object>& target) {
  return target.get();
}
}  // namespace

void RegisterTweenLua(lua_State* L) {
  lua::Enum<Ease>(L, "Engine.Ease")
      .Value("Linear", Ease::Linear)
      .Value("InQuad", Ease::InQuad)
      .Value("OutQuad", Ease::OutQuad)
      .Value("InOutQuad", Ease::InOutQuad);

  lua::Class<Tween>(L, "Engine.Tween")
      .Property("ease", &Tween::ease, [](Tween& t, Ease ease) { t.SetEase(ease); })
      .Property("duration", &Tween::duration)
      .Property("elapsed", &Tween::elapsed)
      .Property("isActive", &Tween::isActive)
      .Method("SetEase", [](Tween& t, Ease ease) { t.SetEase(ease); })
      .Method("OnComplete",
              [](Tween& t, std::function<void()> callback) { t.OnComplete(std::move(callback)); })
      .Method("Complete", &Tween::Complete)
      .Method("Kill", &Tween::Kill);

  lua::Class<TextTween>(L, "Engine.TextTween")
      .Base<Tween>()
      .Property("from", &TextTween::from)
      .Property("to", &TextTween::to)
      .Property("richText", &TextTween::richText);

  struct TweensTag {};
  lua::Class<TweensTag>(L, "Engine.Tweens")
      .Function("Text",
                [](std::shared_ptr<Object> target, std::function<void(std::string)> setter, std::string from,
                   std::string to, float duration, std::optional<bool> richText) -> std::shared_ptr<Tween> {
                  if (!setter) throw lua::ArgError("Tweens.Text needs a setter function for the text");
                  return Tweens::Text(
                      target, [setter](const std::string& text) { setter(text); }, std::move(from),
                      std::move(to), duration, richText.value_or(true));
                })
      .Function("Complete", [](std::shared_ptr<Object> target) { return Tweens::Complete(Key(target)); })
      .Function("Kill", [](std::shared_ptr<Object> target) { return Tweens::Kill(Key(target)); })
      .Function("IsTweening", [](std::shared_ptr<Object> target) { return Tweens::IsTweening(Key(target)); })
      .StaticProperty("ActiveCount", &Tweens::ActiveCount);
}

}  // namespace engine
