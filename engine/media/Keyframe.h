// One key of an animation curve: its time and value, and the slopes the curve has arriving at it
// (inTangent) and leaving it (outTangent). Weights stretch a tangent's reach: a weighted side is
// drawn as a cubic Bézier whose handle reaches `weight` of the way to the neighbouring key (1/3 is
// the unweighted curve). An infinite tangent makes the segment a step.
#pragma once

namespace engine {

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  float inWeight = 1.0f / 3.0f;
  float outWeight = 1.0f / 3.0f;
  WeightedMode weightedMode = WeightedMode::None;

  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
  Keyframe(float t, float v, float in, float out, float inW, float outW)
      : time(t),
        value(v),
        inTangent(in),
        outTangent(out),
        inWeight(inW),
        outWeight(outW),
        weightedMode(WeightedMode::Both) {}
  bool operator==(const Keyframe&) const = default;
};

}  // namespace engine
