// Exposes the tween library to scripts: tweens and their settings, sequences, parameters, the ease
// factory, the library's operations and the transform shortcuts.
#include "engine/tween/Tween_lua.h"

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "lua/Binding.h"

namespace engine {

namespace {

// An ease made by the ease factory, as scripts hold it.
struct EaseCurve {
  EaseFunction function;
};

using EaseChoice = std::variant<Ease, std::shared_ptr<EaseCurve>, std::function<double(double)>>;

// Overshoot and period shape the named eases only. The other two choices carry their whole shape
// in their function, so both arguments are ignored for them.
void ApplyEase(Tween& t, const EaseChoice& ease, std::optional<double> overshoot,
               std::optional<double> period) {
  if (const Ease* named = std::get_if<Ease>(&ease)) {
    t.SetEase(*named, overshoot.value_or(DEFAULT_OVERSHOOT), period.value_or(0));
  } else if (const auto* curve = std::get_if<std::shared_ptr<EaseCurve>>(&ease)) {
    // The shared pointer alternative can be chosen and still hold null, so it is tested before the
    // dereference and reported as a script error.
    if (!*curve) throw lua::ArgError("SetEase needs an ease, an ease function or a curve function");
    t.SetEase((*curve)->function);
  } else {
    // Only the script function is left here, so this get cannot throw.
    t.SetEase(EaseFactory::FromCurve(std::get<std::function<double(double)>>(ease)));
  }
}

// Reduces any of the three choices to one function of time and duration, for callers that store or
// wrap an ease instead of setting it on a tween: the factory's StopMotion and the SetEase of the
// parameters. ApplyEase keeps a named ease as a name; here it becomes a closure.
EaseFunction ToEaseFunction(const EaseChoice& ease) {
  if (const Ease* named = std::get_if<Ease>(&ease)) {
    Ease e = *named;
    // EaseValue takes a fraction: a time of 0.5 in a duration of 2 gives 0.25. A duration of 0
    // counts as finished, 1.0, which avoids dividing by zero. The ease is captured by value
    // because the closure outlives this call.
    return [e](double time, double duration) { return EaseValue(e, duration > 0 ? time / duration : 1.0); };
  }
  if (const auto* curve = std::get_if<std::shared_ptr<EaseCurve>>(&ease)) {
    if (!*curve) throw lua::ArgError("an ease, an ease function or a curve function is needed");
    return (*curve)->function;
  }
  return EaseFactory::FromCurve(std::get<std::function<double(double)>>(ease));
}

// Runs `fn` on the value tweener behind a tween, whatever its value type; false for other kinds.
template <typename Fn>
bool OnValueTween(Tween& t, Fn fn) {
  // The comma runs fn, drops its result and returns true, so callers learn only whether a cast
  // matched. A generic lambda passed as fn is instantiated for all five types and must compile for
  // each of them.
  if (auto* f = dynamic_cast<FloatTween*>(&t)) return fn(*f), true;
  if (auto* v2 = dynamic_cast<Vector2Tween*>(&t)) return fn(*v2), true;
  if (auto* v3 = dynamic_cast<Vector3Tween*>(&t)) return fn(*v3), true;
  if (auto* v4 = dynamic_cast<Vector4Tween*>(&t)) return fn(*v4), true;
  if (auto* c = dynamic_cast<ColorTween*>(&t)) return fn(*c), true;
  return false;
}

// The members every kind of tween has; the chaining ones return the receiver as its own kind.
template <typename C>
void AddTweenMembers(lua::Class<C>& c) {
  using P = std::shared_ptr<C>;
  // These members are added to each class anew, because P points to C itself: a Vector3 tween
  // comes back from SetLoops as a Vector3 tween, and ChangeStartValue can follow in the same
  // chain. Assigning the ease property passes the name alone; overshoot and period need the
  // SetEase method.
  c.Property("ease", &C::ease, [](C& t, Ease ease) { t.SetEase(ease); })
      .Property("duration", &C::duration)
      .Property("elapsed", &C::elapsed)
      .Property("isActive", &C::isActive)
      .Property("delay", &C::delay)
      .Property("loops", &C::loops)
      .Property("loopType", &C::loopType)
      .Property("autoKill", &C::autoKill, [](C& t, bool on) { t.SetAutoKill(on); })
      .Property(
          "id", [](const C& t) { return t.id(); }, [](C& t, std::string id) { t.SetId(std::move(id)); })
      .Property("updateType", &C::updateType)
      .Property("independentOfTimeScale", &C::independentOfTimeScale)
      .Property("relative", &C::relative)
      .Property("tweenType", &C::type)
      .Method("SetEase",
              [](P t, EaseChoice ease, std::optional<double> overshoot, std::optional<double> period) {
                // The chaining methods take the shared pointer instead of a reference, so that
                // they can hand the same tween back to the script.
                ApplyEase(*t, ease, overshoot, period);
                return t;
              })
      .Method("SetLoops",
              [](P t, int loops, std::optional<LoopType> type) {
                // A missing loop type means Restart, not "unchanged": SetLoops(3) after
                // SetLoops(2, Yoyo) passes Restart again.
                t->SetLoops(loops, type.value_or(LoopType::Restart));
                return t;
              })
      .Method("SetDelay",
              [](P t, float seconds) {
                t->SetDelay(seconds);
                return t;
              })
      .Method("SetAutoKill",
              [](P t, std::optional<bool> on) {
                // A call without an argument turns the setting on; switching it off takes an
                // explicit false.
                t->SetAutoKill(on.value_or(true));
                return t;
              })
      .Method("SetId",
              [](P t, std::string id) {
                t->SetId(std::move(id));
                return t;
              })
      .Method("SetTarget",
              [](P t, std::shared_ptr<Object> target) {
                t->SetTarget(target);
                return t;
              })
      .Method("SetUpdate",
              [](P t, std::variant<UpdateType, bool> type, std::optional<bool> independent) {
                // A boolean in first place goes to the one-argument SetUpdate, and a second
                // argument is then ignored. With an update type, a missing flag is passed as
                // false, so it does not keep an earlier true.
                if (const bool* only = std::get_if<bool>(&type)) {
                  t->SetUpdate(*only);
                } else {
                  t->SetUpdate(std::get<UpdateType>(type), independent.value_or(false));
                }
                return t;
              })
      .Method("SetRelative",
              [](P t, std::optional<bool> on) {
                // As with SetAutoKill, no argument means true.
                t->SetRelative(on.value_or(true));
                return t;
              })
      .Method("SetAs",
              [](P t, std::variant<std::shared_ptr<TweenParams>, std::shared_ptr<Tween>> from) {
                // The source is either a parameter object or another tween. A null of either kind
                // is skipped: the tween keeps its settings and is still returned, so the chain
                // goes on.
                if (auto* p = std::get_if<std::shared_ptr<TweenParams>>(&from)) {
                  if (*p) t->SetAs(**p);
                } else if (auto& other = std::get<std::shared_ptr<Tween>>(from)) {
                  t->SetAs(*other);
                }
                return t;
              })
      .Method("OnStart", [](P t, std::function<void()> fn) { return t->OnStart(std::move(fn)), t; })
      .Method("OnPlay", [](P t, std::function<void()> fn) { return t->OnPlay(std::move(fn)), t; })
      .Method("OnPause", [](P t, std::function<void()> fn) { return t->OnPause(std::move(fn)), t; })
      .Method("OnRewind", [](P t, std::function<void()> fn) { return t->OnRewind(std::move(fn)), t; })
      .Method("OnUpdate", [](P t, std::function<void()> fn) { return t->OnUpdate(std::move(fn)), t; })
      .Method("OnStepComplete",
              [](P t, std::function<void()> fn) { return t->OnStepComplete(std::move(fn)), t; })
      .Method("OnComplete", [](P t, std::function<void()> fn) { return t->OnComplete(std::move(fn)), t; })
      .Method("OnKill", [](P t, std::function<void()> fn) { return t->OnKill(std::move(fn)), t; })
      .Method("Play", [](C& t) { t.Play(); })
      .Method("Pause", [](C& t) { t.Pause(); })
      .Method("TogglePause", [](C& t) { t.TogglePause(); })
      .Method("Restart",
              [](C& t, std::optional<bool> includeDelay) { t.Restart(includeDelay.value_or(true)); })
      .Method("Rewind", [](C& t, std::optional<bool> includeDelay) { t.Rewind(includeDelay.value_or(true)); })
      .Method("Complete", [](C& t) { t.Complete(); })
      .Method("Kill", [](C& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .Method("Goto", [](C& t, double position,
                         std::optional<bool> andPlay) { t.Goto(position, andPlay.value_or(false)); })
      .Method("IsPlaying", [](const C& t) { return t.IsPlaying(); })
      .Method("IsComplete", [](const C& t) { return t.IsComplete(); })
      .Method("IsActive", [](const C& t) { return t.isActive(); })
      .Method(
          "Elapsed",
          [](const C& t, std::optional<bool> includeLoops) { return t.Elapsed(includeLoops.value_or(true)); })
      .Method("Duration",
              [](const C& t, std::optional<bool> includeLoops) {
                // Loops are included unless the script passes false. With endless loops the result
                // is infinite, which the finite test below catches while ordinary lengths pass
                // through unchanged.
                double d = t.Duration(includeLoops.value_or(true));
                // Endless loops last for ever: scripts see -1.
                return std::isfinite(d) ? d : -1.0;
              })
      .Method("CompletedLoops", [](const C& t) { return t.CompletedLoops(); });
}

// A value tweener's own members besides those of every tween.
template <typename T>
void AddValueTween(lua_State* L, const char* name) {
  using V = ValueTween<T>;
  // Tween is named as the base, yet the common members are added again for V, so that chained
  // calls keep the value type and the members below stay within reach.
  lua::Class<V> c(L, name);
  c.template Base<Tween>();
  AddTweenMembers(c);
  // The start and end values reach the script as T: numbers for a float tween, vectors for a
  // vector tween.
  c.Property("startValue", [](const V& t) { return t.startValue(); })
      .Property("endValue", [](const V& t) { return t.endValue(); })
      .Property("axisConstraint", &V::axisConstraint)
      .Method("From",
              [](std::shared_ptr<V> t, std::optional<bool> relative) {
                // Without an argument the start value is taken as absolute, since relative is
                // passed as false.
                t->From(relative.value_or(false));
                return t;
              })
      .Method("ChangeStartValue",
              [](std::shared_ptr<V> t, T value) {
                // The parameter is a T, so the new start value has the same type as the tween's
                // own values.
                t->ChangeStartValue(value);
                return t;
              })
      .Method("SetAxisConstraint", [](std::shared_ptr<V> t, AxisConstraint axis) {
        t->SetAxisConstraint(axis);
        return t;
      });
}

// The type of the end value chooses the type of the whole tween. An end of 5 makes a float tween
// whose getter is called for a float and whose setter receives floats; a Vector3 end makes both
// work with Vector3, and a string makes a text tween.
std::shared_ptr<Tween> ValueTo(lua::Value getter, lua::Value setter,
                               std::variant<float, Vector2, Vector3, Vector4, Color, std::string> end,
                               float duration) {
  // Tested before any closure is built, so the error comes from the call that made the mistake and
  // not from a later step of the tween.
  if (!getter || !setter) throw lua::ArgError("Tweens.To needs a getter and a setter function");
  return std::visit(
      [&](auto& value) -> std::shared_ptr<Tween> {
        using T = std::decay_t<decltype(value)>;
        // The choice has to be made at compile time, because the string version passes callbacks
        // of other types and names no type argument; an ordinary if would have to compile both
        // branches for every T.
        if constexpr (std::is_same_v<T, std::string>) {
          // The getter and setter are captured by value: the closures go on living in the tween
          // after this function has returned and its parameters are gone.
          return Tweens::To([getter] { return lua::Call<std::string>(getter); },
                            [setter](const std::string& s) { lua::Call(setter, s); }, value, duration);
        } else {
          return Tweens::To<T>([getter] { return lua::Call<T>(getter); },
                               [setter](T v) { lua::Call(setter, v); }, value, duration);
        }
      },
      end);
}

// One number stands for the same amount on all three axes: 2 becomes (2, 2, 2). The Scale shortcut
// uses this for its end value too, not only the shakes for their strength.
Vector3 Strength(const std::variant<float, Vector3>& s) {
  if (const float* f = std::get_if<float>(&s)) return {*f, *f, *f};
  return std::get<Vector3>(s);
}

}  // namespace

// Lists the keys under which a script's target may have tweens: the object itself and, for a game
// object, its transform as well. An operation given a game object therefore also reaches the
// tweens that target its transform. The pointers are plain and own nothing, so the list is meant
// for use while the target is held. A null target gives an empty list.
std::vector<const Object*> TweenTargetsOf(const std::shared_ptr<Object>& target) {
  std::vector<const Object*> keys;
  if (!target) return keys;
  keys.push_back(target.get());
  if (auto* object = dynamic_cast<GameObject*>(target.get())) {
    // A destroyed game object is not asked for its transform. Its own key is already in the list,
    // so tweens that target the object itself can still be found.
    if (!object->IsDestroyed()) {
      // A missing transform adds no key, so the list holds no null pointers.
      if (auto transform = object->transform()) keys.push_back(transform.get());
    }
  }
  return keys;
}

// Registers everything on one Lua state: first the enumerations, then the ease helpers and the
// parameters, then the tween classes, and last the shortcuts and the library's operations. The
// shortcuts are built as local closures because most are bound twice, as methods of Transform or
// RectTransform and as functions of Engine.Tweens; a change to one closure shows in both places.
void RegisterTweenLua(lua_State* L) {
  auto ease = lua::Enum<Ease>(L, "Engine.Ease");
  // The names are listed by hand, so a new ease needs its own entry here before scripts can use it
  // by name. The same holds for the enumerations that follow.
  ease.Value("Linear", Ease::Linear)
      .Value("InQuad", Ease::InQuad)
      .Value("OutQuad", Ease::OutQuad)
      .Value("InOutQuad", Ease::InOutQuad)
      .Value("InSine", Ease::InSine)
      .Value("OutSine", Ease::OutSine)
      .Value("InOutSine", Ease::InOutSine)
      .Value("InCubic", Ease::InCubic)
      .Value("OutCubic", Ease::OutCubic)
      .Value("InOutCubic", Ease::InOutCubic)
      .Value("InQuart", Ease::InQuart)
      .Value("OutQuart", Ease::OutQuart)
      .Value("InOutQuart", Ease::InOutQuart)
      .Value("InQuint", Ease::InQuint)
      .Value("OutQuint", Ease::OutQuint)
      .Value("InOutQuint", Ease::InOutQuint)
      .Value("InExpo", Ease::InExpo)
      .Value("OutExpo", Ease::OutExpo)
      .Value("InOutExpo", Ease::InOutExpo)
      .Value("InCirc", Ease::InCirc)
      .Value("OutCirc", Ease::OutCirc)
      .Value("InOutCirc", Ease::InOutCirc)
      .Value("InElastic", Ease::InElastic)
      .Value("OutElastic", Ease::OutElastic)
      .Value("InOutElastic", Ease::InOutElastic)
      .Value("InBack", Ease::InBack)
      .Value("OutBack", Ease::OutBack)
      .Value("InOutBack", Ease::InOutBack)
      .Value("InBounce", Ease::InBounce)
      .Value("OutBounce", Ease::OutBounce)
      .Value("InOutBounce", Ease::InOutBounce)
      .Value("Flash", Ease::Flash)
      .Value("InFlash", Ease::InFlash)
      .Value("OutFlash", Ease::OutFlash)
      .Value("InOutFlash", Ease::InOutFlash)
      .Value("Custom", Ease::Custom);
  lua::Enum<AutoPlay>(L, "Engine.AutoPlay")
      .Value("None", AutoPlay::None)
      .Value("AutoPlaySequences", AutoPlay::AutoPlaySequences)
      .Value("AutoPlayTweeners", AutoPlay::AutoPlayTweeners)
      .Value("All", AutoPlay::All);
  // The values behind these names are 0, 2, 4, 8 and 16, with no 1, so a script that stores them
  // as integers must not count them up one by one.
  lua::Enum<AxisConstraint>(L, "Engine.AxisConstraint")
      .Value("None", AxisConstraint::None)
      .Value("X", AxisConstraint::X)
      .Value("Y", AxisConstraint::Y)
      .Value("Z", AxisConstraint::Z)
      .Value("W", AxisConstraint::W);
  lua::Enum<LogBehaviour>(L, "Engine.LogBehaviour")
      .Value("Default", LogBehaviour::Default)
      .Value("Verbose", LogBehaviour::Verbose)
      .Value("ErrorsOnly", LogBehaviour::ErrorsOnly);
  lua::Enum<LoopType>(L, "Engine.LoopType")
      .Value("Restart", LoopType::Restart)
      .Value("Yoyo", LoopType::Yoyo)
      .Value("Incremental", LoopType::Incremental);
  lua::Enum<PathMode>(L, "Engine.PathMode")
      .Value("Ignore", PathMode::Ignore)
      .Value("Full3D", PathMode::Full3D)
      .Value("TopDown2D", PathMode::TopDown2D)
      .Value("Sidescroller2D", PathMode::Sidescroller2D);
  lua::Enum<PathType>(L, "Engine.PathType")
      .Value("Linear", PathType::Linear)
      .Value("CatmullRom", PathType::CatmullRom);
  lua::Enum<RotateMode>(L, "Engine.RotateMode")
      .Value("Fast", RotateMode::Fast)
      .Value("FastBeyond360", RotateMode::FastBeyond360)
      .Value("WorldAxisAdd", RotateMode::WorldAxisAdd)
      .Value("LocalAxisAdd", RotateMode::LocalAxisAdd);
  lua::Enum<ScrambleMode>(L, "Engine.ScrambleMode")
      .Value("None", ScrambleMode::None)
      .Value("All", ScrambleMode::All)
      .Value("Uppercase", ScrambleMode::Uppercase)
      .Value("Lowercase", ScrambleMode::Lowercase)
      .Value("Numerals", ScrambleMode::Numerals)
      .Value("Custom", ScrambleMode::Custom);
  lua::Enum<TweenType>(L, "Engine.TweenType")
      .Value("Tweener", TweenType::Tweener)
      .Value("Sequence", TweenType::Sequence)
      .Value("Callback", TweenType::Callback);
  lua::Enum<UpdateType>(L, "Engine.UpdateType")
      .Value("Normal", UpdateType::Normal)
      .Value("Late", UpdateType::Late)
      .Value("Fixed", UpdateType::Fixed);

  // Evaluate hands time and duration to the held function as they are. It differs from the
  // factory's Evaluate, which takes a single progress value and a named ease.
  lua::Class<EaseCurve>(L, "Engine.EaseFunction")
      .Method("Evaluate",
              [](const EaseCurve& c, double time, double duration) { return c.function(time, duration); });
  // An empty type that gives the class binding something to be built on. The factory has only
  // static functions, so no object of it is needed.
  struct EaseFactoryTag {};
  lua::Class<EaseFactoryTag>(L, "Engine.EaseFactory")
      .Function("StopMotion",
                [](int fps, EaseChoice ease) {
                  // Since the choice is first reduced to a function, stop motion can wrap a named
                  // ease, a script function or the result of an earlier StopMotion call.
                  return EaseCurve{EaseFactory::StopMotion(fps, ToEaseFunction(ease))};
                })
      .Function("Evaluate",
                [](Ease e, double t, std::optional<double> overshoot, std::optional<double> period) {
                  // Computes one value without any tween. Missing overshoot and period get the
                  // same defaults as in ApplyEase, so the numbers match what SetEase would pass
                  // for that name.
                  return EaseValue(e, t, overshoot.value_or(DEFAULT_OVERSHOOT), period.value_or(0));
                });

  lua::Class<TweenParams> params(L, "Engine.TweenParams");
  using PP = std::shared_ptr<TweenParams>;
  // Scripts hold the parameters through a shared pointer: each setter below changes that one
  // object and returns it for chaining. Filling it touches no tween; a tween takes the settings
  // when its SetAs is called.
  params.ByReference()
      .Function("New", [] { return std::make_shared<TweenParams>(); })
      .Method("SetEase",
              [](PP p, EaseChoice ease, std::optional<double> overshoot, std::optional<double> period) {
                if (const Ease* named = std::get_if<Ease>(&ease)) {
                  p->ease = *named;
                  // A custom function replaces the named ease whenever it is set, so choosing a
                  // name has to clear an earlier function, or the new name would have no effect.
                  p->customEase = nullptr;
                } else {
                  // The named ease keeps its old value here, which does no harm because the
                  // function takes its place.
                  p->customEase = ToEaseFunction(ease);
                }
                // Both numbers are written on every call, so leaving them out brings back the
                // defaults and does not keep values from an earlier SetEase.
                p->overshoot = overshoot.value_or(DEFAULT_OVERSHOOT);
                p->period = period.value_or(0);
                return p;
              })
      .Method("SetLoops",
              [](PP p, int loops, std::optional<LoopType> type) {
                // As on a tween, leaving out the type sets Restart even when another type was
                // chosen before.
                p->loops = loops;
                p->loopType = type.value_or(LoopType::Restart);
                return p;
              })
      .Method("SetDelay", [](PP p, float delay) { return p->delay = delay, p; })
      .Method("SetAutoKill", [](PP p, std::optional<bool> on) { return p->autoKill = on.value_or(true), p; })
      .Method("SetId", [](PP p, std::string id) { return p->id = std::move(id), p; })
      .Method("SetTarget", [](PP p, std::shared_ptr<Object> target) { return p->target = target, p; })
      .Method("SetUpdate",
              [](PP p, UpdateType type, std::optional<bool> independent) {
                // Only an update type is accepted here; the form with a lone boolean exists on
                // tweens alone. A missing flag is stored as false.
                p->updateType = type;
                p->independentOfTimeScale = independent.value_or(false);
                return p;
              })
      .Method("SetRelative", [](PP p, std::optional<bool> on) { return p->relative = on.value_or(true), p; })
      .Method("OnStart", [](PP p, std::function<void()> fn) { return p->onStart = std::move(fn), p; })
      .Method("OnUpdate", [](PP p, std::function<void()> fn) { return p->onUpdate = std::move(fn), p; })
      .Method("OnStepComplete",
              [](PP p, std::function<void()> fn) { return p->onStepComplete = std::move(fn), p; })
      .Method("OnComplete", [](PP p, std::function<void()> fn) { return p->onComplete = std::move(fn), p; })
      .Method("OnKill", [](PP p, std::function<void()> fn) { return p->onKill = std::move(fn), p; });

  // The general class, for tweens whose value type the script's handle does not tell, such as the
  // result of Tweens.To.
  lua::Class<Tween> tween(L, "Engine.Tween");
  AddTweenMembers(tween);
  tween
      .Method("From",
              [](std::shared_ptr<Tween> t, std::optional<bool> relative) {
                // A general handle does not know its value type, so it is looked up at run time
                // and the call is passed on to the typed tween. When no type matches, the script
                // gets an error and nothing has been changed.
                if (!OnValueTween(*t, [&](auto& v) { v.From(relative.value_or(false)); }))
                  throw lua::ArgError("From applies to tweens of a number, a vector or a colour");
                return t;
              })
      .Method("SetAxisConstraint", [](std::shared_ptr<Tween> t, AxisConstraint axis) {
        // Works through the same lookup as From and fails in the same way for a tween that is not
        // one of the five value types.
        if (!OnValueTween(*t, [&](auto& v) { v.SetAxisConstraint(axis); }))
          throw lua::ArgError("SetAxisConstraint applies to tweens of a vector");
        return t;
      });

  // These five types match the casts in OnValueTween. A new value type needs an entry in both
  // places, or From on a general handle would reject it.
  AddValueTween<float>(L, "Engine.FloatTween");
  AddValueTween<Vector2>(L, "Engine.Vector2Tween");
  AddValueTween<Vector3>(L, "Engine.Vector3Tween");
  AddValueTween<Vector4>(L, "Engine.Vector4Tween");
  AddValueTween<Color>(L, "Engine.ColorTween");

  // Text tweens are registered apart from the value tweens: they show their ends as from and to,
  // and have no From or ChangeStartValue of their own kind.
  lua::Class<TextTween> text(L, "Engine.TextTween");
  text.Base<Tween>();
  AddTweenMembers(text);
  text.Property("from", &TextTween::from)
      .Property("to", &TextTween::to)
      .Property("richText", &TextTween::richText)
      .Property("scrambleMode", &TextTween::scrambleMode)
      .Method("SetScramble",
              [](std::shared_ptr<TextTween> t, ScrambleMode mode, std::optional<std::string> chars) {
                t->SetScramble(mode, chars.value_or(""));
                return t;
              })
      .Method("SetRandomSeed", [](std::shared_ptr<TextTween> t, lua_Integer seed) {
        // Lua integers are signed, and the conversion wraps modulo 2^64: a seed of -1 becomes
        // 18446744073709551615. Negative seeds therefore work and give repeatable numbers like any
        // other.
        t->SetRandomSeed(static_cast<uint64_t>(seed));
        return t;
      });

  // A sequence is a tween itself, with all the common members, so a script can loop, delay or
  // pause it as a whole, or append it to another sequence.
  lua::Class<Sequence> sequence(L, "Engine.Sequence");
  sequence.Base<Tween>();
  AddTweenMembers(sequence);
  using SP = std::shared_ptr<Sequence>;
  // In each of these the comma makes the call first, drops whatever it returns and gives back the
  // sequence, so Append, Join and the others can be chained in one expression.
  sequence.Method("Append", [](SP s, std::shared_ptr<Tween> t) { return s->Append(t), s; })
      .Method("Join", [](SP s, std::shared_ptr<Tween> t) { return s->Join(t), s; })
      .Method("Insert", [](SP s, float time, std::shared_ptr<Tween> t) { return s->Insert(time, t), s; })
      .Method("Prepend", [](SP s, std::shared_ptr<Tween> t) { return s->Prepend(t), s; })
      .Method("AppendInterval", [](SP s, float seconds) { return s->AppendInterval(seconds), s; })
      .Method("PrependInterval", [](SP s, float seconds) { return s->PrependInterval(seconds), s; })
      .Method("AppendCallback",
              [](SP s, std::function<void()> fn) { return s->AppendCallback(std::move(fn)), s; })
      .Method("InsertCallback",
              [](SP s, float time, std::function<void()> fn) {
                // The time comes before the callback, in the same order as Insert takes its time
                // and tween.
                return s->InsertCallback(time, std::move(fn)), s;
              })
      .Property("itemCount", &Sequence::itemCount);

  lua::Class<PathTween> path(L, "Engine.PathTween");
  path.Base<Tween>();
  AddTweenMembers(path);
  path.Property("pathType", &PathTween::pathType)
      .Property("closed", &PathTween::closed)
      .Method("PointAt", [](const PathTween& t, double progress) {
        // The tween may have no path, and the answer is then a default Vector3. Otherwise progress
        // is clamped by the path: -1 gives its start and 2 its end.
        return t.path() != nullptr ? t.path()->PointAt(progress) : Vector3();
      });

  lua::Class<VibrationTween> vibration(L, "Engine.VibrationTween");
  vibration.Base<Tween>();
  AddTweenMembers(vibration);
  // The seed belongs to this one tween; the SetRandomSeed of Engine.Tweens further down is the
  // library's own. The cast treats negative seeds as for text tweens.
  vibration.Method("SetRandomSeed", [](std::shared_ptr<VibrationTween> t, lua_Integer seed) {
    t->SetRandomSeed(static_cast<uint64_t>(seed));
    return t;
  });

  using TP = std::shared_ptr<Transform>;
  using RP = std::shared_ptr<RectTransform>;
  // Generic because it checks both Transform and RectTransform pointers. The name it is given goes
  // into the message, so the script sees which shortcut was called without an object.
  auto need = [](const auto& object, const char* what) {
    if (IsNull(object)) throw lua::ArgError(std::string(what) + " needs an object to tween");
  };
  // The comma fixes the order: the check runs, and may throw, before the tween is made. The
  // shortcuts that follow are built in the same way, with the end value and the duration in
  // seconds as their last arguments.
  auto move = [need](TP t, Vector3 end, float d) {
    return need(t, "Move"), TransformTweens::Move(t, end, d);
  };
  auto moveX = [need](TP t, float end, float d) {
    return need(t, "MoveX"), TransformTweens::MoveX(t, end, d);
  };
  auto moveY = [need](TP t, float end, float d) {
    return need(t, "MoveY"), TransformTweens::MoveY(t, end, d);
  };
  auto moveZ = [need](TP t, float end, float d) {
    return need(t, "MoveZ"), TransformTweens::MoveZ(t, end, d);
  };
  auto localMove = [need](TP t, Vector3 end, float d) {
    return need(t, "LocalMove"), TransformTweens::LocalMove(t, end, d);
  };
  auto localMoveX = [need](TP t, float end, float d) {
    return need(t, "LocalMoveX"), TransformTweens::LocalMoveX(t, end, d);
  };
  auto localMoveY = [need](TP t, float end, float d) {
    return need(t, "LocalMoveY"), TransformTweens::LocalMoveY(t, end, d);
  };
  auto localMoveZ = [need](TP t, float end, float d) {
    return need(t, "LocalMoveZ"), TransformTweens::LocalMoveZ(t, end, d);
  };
  // Without a mode the rotation takes the short way. A script that wants more than a full turn,
  // such as 720 degrees, has to pass FastBeyond360.
  auto rotate = [need](TP t, Vector3 end, float d, std::optional<RotateMode> mode) {
    return need(t, "Rotate"), TransformTweens::Rotate(t, end, d, mode.value_or(RotateMode::Fast));
  };
  auto localRotate = [need](TP t, Vector3 end, float d, std::optional<RotateMode> mode) {
    return need(t, "LocalRotate"), TransformTweens::LocalRotate(t, end, d, mode.value_or(RotateMode::Fast));
  };
  // Accepts one number for an even scale or a vector for one value per axis; both end up as a
  // Vector3.
  auto scale = [need](TP t, std::variant<float, Vector3> end, float d) {
    return need(t, "Scale"), TransformTweens::Scale(t, Strength(end), d);
  };
  // Builds the script closure for one punch function, so the three punches share one check and one
  // set of defaults. A function pointer carries no default arguments, so every value has to be
  // filled in here: a vibrato of 10 and an elasticity of 1.
  auto punch = [need](auto fn, const char* name) {
    return [need, fn, name](TP t, Vector3 punch, float d, std::optional<int> vibrato,
                            std::optional<float> elasticity) {
      need(t, name);
      return fn(t, punch, d, vibrato.value_or(10), elasticity.value_or(1));
    };
  };
  // The counterpart of punch for the three shakes. The strength is optional and may be a number or
  // a vector, hence the variant inside the optional.
  auto shake = [need](auto fn, const char* name) {
    return [need, fn, name](TP t, float d, std::optional<std::variant<float, Vector3>> strength,
                            std::optional<int> vibrato, std::optional<float> randomness,
                            std::optional<bool> fadeOut) {
      need(t, name);
      // With only a duration given, the shake has a strength of 1 on each axis, a vibrato of 10, a
      // randomness of 1 and fades out. A strength of 0.5 becomes (0.5, 0.5, 0.5).
      return fn(t, d, strength ? Strength(*strength) : Vector3(1, 1, 1), vibrato.value_or(10),
                randomness.value_or(1), fadeOut.value_or(true));
    };
  };
  // Whether the path is local is fixed when the closure is made, not by the script: the
  // registrations below call this once with false and once with true.
  auto follow = [need](bool local) {
    return [need, local](TP t, std::vector<Vector3> points, float d, std::optional<PathType> type,
                         std::optional<bool> closed, std::optional<float> lookAhead,
                         std::optional<PathMode> mode) {
      need(t, "Path");
      // Both functions need the same signature, because the conditional must yield a single
      // pointer type. A parameter added to one has to be added to the other.
      auto fn = local ? &TransformTweens::LocalPath : &TransformTweens::Path;
      // The closure owns its copy of the points, so they can be moved on. Left out, the options
      // mean straight segments, an open path, no look-ahead and Full3D, which matters only once a
      // look-ahead is given.
      return fn(t, std::move(points), d, type.value_or(PathType::Linear), closed.value_or(false),
                lookAhead.value_or(0), mode.value_or(PathMode::Full3D));
    };
  };
  // This one and the next take a RectTransform, so they are registered on that class and not on
  // Transform.
  auto anchorPos = [need](RP t, Vector2 end, float d) {
    return need(t, "AnchorPos"), TransformTweens::AnchorPos(t, end, d);
  };
  auto sizeDelta = [need](RP t, Vector2 end, float d) {
    return need(t, "SizeDelta"), TransformTweens::SizeDelta(t, end, d);
  };
  // The second argument is the name shown in the error for a missing object; it does not set the
  // name scripts call, which is given at registration.
  auto punchPosition = punch(&TransformTweens::PunchPosition, "PunchPosition");
  auto punchRotation = punch(&TransformTweens::PunchRotation, "PunchRotation");
  auto punchScale = punch(&TransformTweens::PunchScale, "PunchScale");
  auto shakePosition = shake(&TransformTweens::ShakePosition, "ShakePosition");
  auto shakeRotation = shake(&TransformTweens::ShakeRotation, "ShakeRotation");
  auto shakeScale = shake(&TransformTweens::ShakeScale, "ShakeScale");

  // As a method, the receiver fills the closure's first parameter: transform:TweenMoveX(5, 2) does
  // the same as Engine.Tweens.MoveX(transform, 5, 2). The prefix marks these as tweens among the
  // other members of the class.
  lua::Class<Transform>(L, "Engine.Transform")
      .Method("TweenMove", move)
      .Method("TweenMoveX", moveX)
      .Method("TweenMoveY", moveY)
      .Method("TweenMoveZ", moveZ)
      .Method("TweenLocalMove", localMove)
      .Method("TweenLocalMoveX", localMoveX)
      .Method("TweenLocalMoveY", localMoveY)
      .Method("TweenLocalMoveZ", localMoveZ)
      .Method("TweenRotate", rotate)
      .Method("TweenLocalRotate", localRotate)
      .Method("TweenScale", scale)
      .Method("TweenPunchPosition", punchPosition)
      .Method("TweenPunchRotation", punchRotation)
      .Method("TweenPunchScale", punchScale)
      .Method("TweenShakePosition", shakePosition)
      .Method("TweenShakeRotation", shakeRotation)
      .Method("TweenShakeScale", shakeScale)
      .Method("TweenPath", follow(false))
      .Method("TweenLocalPath", follow(true));
  lua::Class<RectTransform>(L, "Engine.RectTransform")
      .Method("TweenAnchorPos", anchorPos)
      .Method("TweenSizeDelta", sizeDelta);

  // Runs one operation for every key of a target and adds up the results, so a script gets a
  // single number: 2 from the object and 3 from its transform give 5. A null target has no keys,
  // so nothing runs and the result is 0. The target is held by value, which keeps it alive during
  // the loop.
  auto each = [](std::shared_ptr<Object> target, auto fn) {
    int count = 0;
    for (const Object* key : TweenTargetsOf(target))
      count += fn(key);
    return count;
  };
  lua::Class<TweensLuaTable>(L, "Engine.Tweens")
      .Function(
          "Text",
          [](std::shared_ptr<Object> target, std::function<void(std::string)> setter, std::string from,
             std::string to, float duration, std::optional<bool> richText) -> std::shared_ptr<TextTween> {
            // Calling an empty std::function throws, and that would happen only when the tween
            // first writes its text. The test brings the error forward to the script's own call.
            if (!setter) throw lua::ArgError("Tweens.Text needs a setter function for the text");
            return Tweens::Text(
                target, [setter](const std::string& text) { setter(text); }, std::move(from), std::move(to),
                duration, richText.value_or(true));
          })
      .Function("To", &ValueTo)
      .Function("Float",
                [](float from, float to, float duration,
                   std::function<void(float)> onUpdate) -> std::shared_ptr<Tween> {
                  // Here the values go nowhere but to this function, so a tween without it would
                  // have no effect and is refused.
                  if (!onUpdate) throw lua::ArgError("Tweens.Float needs a function to call with each value");
                  return Tweens::Float(from, to, duration, std::move(onUpdate));
                })
      .Function("DelayedCall",
                [](float delay, std::function<void()> callback, std::optional<bool> ignoreTimeScale) {
                  if (!callback) throw lua::ArgError("Tweens.DelayedCall needs a function to call");
                  // Left out, the last argument means true: the delay ignores the time scale. That
                  // is the reverse of SetUpdate, where a missing flag means false.
                  return Tweens::DelayedCall(delay, std::move(callback), ignoreTimeScale.value_or(true));
                })
      .Function("Sequence", [] { return Tweens::NewSequence(); })
      .Function("Params", [] { return std::make_shared<TweenParams>(); })
      .Function("Complete",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::Complete(k); });
                })
      .Function("Kill",
                [each](std::shared_ptr<Object> t, std::optional<bool> complete) {
                  // Tweens are killed where they stand unless the script asks for completion.
                  // Capturing by reference holds because each runs the lambda before it returns.
                  return each(t, [&](const Object* k) { return Tweens::Kill(k, complete.value_or(false)); });
                })
      .Function("Pause",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::Pause(k); });
                })
      .Function("Play",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::PlayTarget(k); });
                })
      .Function("Restart",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::Restart(k); });
                })
      .Function("Rewind",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::Rewind(k); });
                })
      .Function("TogglePause",
                [each](std::shared_ptr<Object> t) {
                  return each(t, [](const Object* k) { return Tweens::TogglePause(k); });
                })
      .Function("IsTweening",
                [each](std::shared_ptr<Object> t) {
                  // The question is answered per key as 1 or 0 so that it fits the sum; a total
                  // above 0 means that the object or its transform has a tween. For a null target
                  // the answer is false.
                  return each(t, [](const Object* k) { return Tweens::IsTweening(k) ? 1 : 0; }) > 0;
                })
      .Function("CompleteById", &Tweens::CompleteById)
      .Function("KillById",
                [](std::string id, std::optional<bool> complete) {
                  // Wrapped only to make the second argument optional. The neighbours that are
                  // bound directly take no such option.
                  return Tweens::KillById(id, complete.value_or(false));
                })
      .Function("PauseById", &Tweens::PauseById)
      .Function("PlayById", &Tweens::PlayById)
      .Function("RestartById", &Tweens::RestartById)
      .Function("RewindById", &Tweens::RewindById)
      .Function("TogglePauseById", &Tweens::TogglePauseById)
      .Function("IsTweeningById", &Tweens::IsTweeningById)
      .Function("CompleteAll", &Tweens::CompleteAll)
      .Function("KillAll",
                [](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); })
      .Function("PauseAll", &Tweens::PauseAll)
      .Function("PlayAll", &Tweens::PlayAll)
      .Function("SetRandomSeed", [](lua_Integer seed) { Tweens::SetRandomSeed(static_cast<uint64_t>(seed)); })
      .Function("Move", move)
      .Function("MoveX", moveX)
      .Function("MoveY", moveY)
      .Function("MoveZ", moveZ)
      .Function("LocalMove", localMove)
      .Function("LocalMoveX", localMoveX)
      .Function("LocalMoveY", localMoveY)
      .Function("LocalMoveZ", localMoveZ)
      .Function("Rotate", rotate)
      .Function("LocalRotate", localRotate)
      .Function("Scale", scale)
      .Function("PunchPosition", punchPosition)
      .Function("PunchRotation", punchRotation)
      .Function("PunchScale", punchScale)
      .Function("ShakePosition", shakePosition)
      .Function("ShakeRotation", shakeRotation)
      .Function("ShakeScale", shakeScale)
      .Function("Path", follow(false))
      .Function("LocalPath", follow(true))
      .Function("AnchorPos", anchorPos)
      .Function("SizeDelta", sizeDelta)
      .StaticProperty("ActiveCount", &Tweens::ActiveCount)
      .StaticProperty("PlayingCount", &Tweens::PlayingCount)
      .StaticProperty("defaultEase", &Tweens::DefaultEase, &Tweens::SetDefaultEase)
      .StaticProperty("defaultAutoKill", &Tweens::DefaultAutoKill, &Tweens::SetDefaultAutoKill)
      .StaticProperty("defaultAutoPlay", &Tweens::DefaultAutoPlay, &Tweens::SetDefaultAutoPlay)
      .StaticProperty("timeScale", &Tweens::TimeScale, &Tweens::SetTimeScale)
      .StaticProperty("logBehaviour", &Tweens::GetLogBehaviour, &Tweens::SetLogBehaviour)
      .StaticProperty("fixedStep", &Tweens::FixedStep, &Tweens::SetFixedStep);
}

}  // namespace engine
