// Host.Engine.Keyframe, AnimationCurve, AnimationEvent, AnimationClip and the wrap modes.
#include "engine/media/Animation_lua.h"

#include <optional>

#include "engine/core/GameObject.h"

#include "engine/media/AnimationClip.h"
#include "engine/media/AnimationCurve.h"
#include "engine/media/Keyframe.h"
#include "engine/media/WrapMode.h"
#include "lua/Binding.h"

namespace engine {

namespace {

// AnimationCurve.New(k1, k2, ...) and AnimationCurve.New({k1, k2, ...}).
AnimationCurve CurveOf(const lua::Rest& rest) {
  // Each argument may be one key or a table of keys, and the two mix: New(a, {b, c}) hands a, b, c
  // to the curve's constructor, in that order.
  std::vector<Keyframe> keys;
  for (const lua::Value& v : rest.values) {
    lua_State* L = v.State();
    // Push puts the value on top of the stack, where index -1 finds it, so each way out of this
    // pass has to pop one slot.
    v.Push(L);
    try {
      if (lua_istable(L, -1)) {
        for (const Keyframe& k : lua::Stack<std::vector<Keyframe>>::Get(L, -1))
          keys.push_back(k);
      } else {
        keys.push_back(lua::Stack<Keyframe>::Get(L, -1));
      }
    } catch (...) {
      // A conversion that throws would leave the pushed value behind. Popping before the rethrow
      // brings the stack back to its height from before Push.
      lua_pop(L, 1);
      throw;
    }
    lua_pop(L, 1);
  }
  return AnimationCurve(std::move(keys));
}

}  // namespace

// Members whose C++ signature suits a script are bound by pointer. Lambdas stand in, among other
// places, where arguments are optional or vary in number, or where the C++ name is overloaded, as
// AddKey is.
void RegisterAnimationLua(lua_State* L) {
  lua::Enum<WrapMode>(L, "Engine.WrapMode")
      .Value("Default", WrapMode::Default)
      .Value("Once", WrapMode::Once)
      .Value("Clamp", WrapMode::Clamp)
      .Value("Loop", WrapMode::Loop)
      .Value("PingPong", WrapMode::PingPong)
      .Value("ClampForever", WrapMode::ClampForever);
  lua::Enum<WeightedMode>(L, "Engine.WeightedMode")
      .Value("None", WeightedMode::None)
      .Value("In", WeightedMode::In)
      .Value("Out", WeightedMode::Out)
      .Value("Both", WeightedMode::Both);

  lua::Class<Keyframe>(L, "Engine.Keyframe")
      .Function("New",
                [](std::optional<float> time, std::optional<float> value, std::optional<float> in,
                   std::optional<float> out, std::optional<float> inWeight, std::optional<float> outWeight) {
                  // A missing argument reads as 0, so New() gives a key at time 0 with value 0 and
                  // flat tangents.
                  Keyframe k(time.value_or(0), value.value_or(0), in.value_or(0), out.value_or(0));
                  // One given weight is enough to pick the six-argument constructor: New(1, 2, 0,
                  // 0, 0.5) has an in weight of 0.5 and an out weight of one third, the handle
                  // length at which a Bézier side equals the plain Hermite one. With neither
                  // weight, the four-argument constructor settles the weights and the mode.
                  if (inWeight || outWeight) {
                    k = Keyframe(k.time, k.value, k.inTangent, k.outTangent, inWeight.value_or(1.0f / 3.0f),
                                 outWeight.value_or(1.0f / 3.0f));
                  }
                  return k;
                })
      .Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent)
      .Field("inWeight", &Keyframe::inWeight)
      .Field("outWeight", &Keyframe::outWeight)
      .Field("weightedMode", &Keyframe::weightedMode);

  // The methods that take an index pass it on unchanged, so scripts count keys from 0, unlike the
  // entries of a Lua table.
  lua::Class<AnimationCurve>(L, "Engine.AnimationCurve")
      .Function("New", [](lua::Rest keys) { return CurveOf(keys); })
      .Function("Linear", &AnimationCurve::Linear)
      .Function("EaseInOut", &AnimationCurve::EaseInOut)
      .Function("Constant", &AnimationCurve::Constant)
      .Method("Evaluate", &AnimationCurve::Evaluate)
      .Property("keys", &AnimationCurve::keys, &AnimationCurve::SetKeys)
      .Property("length", &AnimationCurve::length)
      .Property("preWrapMode", &AnimationCurve::preWrapMode, &AnimationCurve::SetPreWrapMode)
      .Property("postWrapMode", &AnimationCurve::postWrapMode, &AnimationCurve::SetPostWrapMode)
      .Method("AddKey",
              [](AnimationCurve& c, lua::Rest args) -> int {
                // AddKey(keyframe) or AddKey(time, value).
                if (args.values.size() >= 2) {
                  // Arguments after the second are ignored. Both values are pushed together, which
                  // puts the time at index -2 and the value at -1.
                  lua_State* S = args.values[0].State();
                  args.values[0].Push(S);
                  args.values[1].Push(S);
                  // lua_isnumber also accepts a string that converts to a number, so AddKey("1",
                  // 2) adds a key at time 1. The check and both reads come before the pop, and the
                  // throw after it, so a bad argument leaves nothing on the stack.
                  const bool numbers = lua_isnumber(S, -2) && lua_isnumber(S, -1);
                  const float time = static_cast<float>(lua_tonumber(S, -2));
                  const float value = static_cast<float>(lua_tonumber(S, -1));
                  lua_pop(S, 2);
                  if (!numbers) throw lua::ArgError("AddKey takes a Keyframe or a time and a value");
                  return c.AddKey(time, value);
                }
                if (args.values.empty()) throw lua::ArgError("AddKey takes a Keyframe or a time and a value");
                // Going through CurveOf lets the lone argument be a table as well. Only key 0 of
                // the resulting curve is added, the earliest one since curves keep their keys
                // sorted. An empty table gives an empty curve, for which GetKey(0) throws
                // std::out_of_range.
                AnimationCurve one = CurveOf(args);
                return c.AddKey(one.GetKey(0));
              })
      .Method("MoveKey", [](AnimationCurve& c, int index, Keyframe key) { return c.MoveKey(index, key); })
      .Method("RemoveKey", [](AnimationCurve& c, int index) { c.RemoveKey(index); })
      .Method("SmoothTangents", &AnimationCurve::SmoothTangents)
      .Method("GetKey", [](const AnimationCurve& c, int index) { return c.GetKey(index); });

  // New takes no arguments. A script sets the fields afterwards, and those it leaves alone keep
  // the struct's zeros and empty strings.
  lua::Class<AnimationEvent>(L, "Engine.AnimationEvent")
      .Function("New", [] { return AnimationEvent{}; })
      .Field("time", &AnimationEvent::time)
      .Field("functionName", &AnimationEvent::functionName)
      .Field("stringParameter", &AnimationEvent::stringParameter)
      .Field("floatParameter", &AnimationEvent::floatParameter)
      .Field("intParameter", &AnimationEvent::intParameter);

  // A clip is created as a shared object, whereas the keys, curves and events above are made as
  // plain values. Properties bound with a getter alone, such as length and isLooping, give scripts
  // nothing to assign through.
  lua::Class<AnimationClip>(L, "Engine.AnimationClip")
      .Base<Object>()
      .Function(
          "New",
          [](std::optional<std::string> name) { return std::make_shared<AnimationClip>(name.value_or("")); })
      .Property("length", &AnimationClip::length)
      .Property("frameRate", &AnimationClip::frameRate, &AnimationClip::SetFrameRate)
      .Property("wrapMode", &AnimationClip::wrapMode, &AnimationClip::SetWrapMode)
      .Property("empty", &AnimationClip::empty)
      .Property("isLooping", &AnimationClip::isLooping)
      .Property("events", &AnimationClip::events, &AnimationClip::SetEvents)
      .Method("SetCurve", &AnimationClip::SetCurve)
      .Method("ClearCurves", &AnimationClip::ClearCurves)
      .Method("AddEvent", &AnimationClip::AddEvent)
      .Method("SampleAnimation", &AnimationClip::SampleAnimation);
}

}  // namespace engine
