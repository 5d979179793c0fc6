/*
 * Evaluates a colour ramp from two independent key lists, which need not share times or counts.
 * SetKeys sorts both, and Evaluate relies on that order when it hands each list, with a getter, to
 * one shared interpolation template. Colour passes through as a bare RGB triple, so the alpha
 * inside a key's colour plays no part.
 */
#include "widgets/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// Linear interpolation over keys sorted by time; the ends hold outside the first and last key.
template <typename Key, typename Value, typename Get>
Value Interpolate(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      // For keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way from a to b.
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return get(a) + (get(b) - get(a)) * f;
    }
  }
  return get(keys.back());
}

struct Rgb {
  float r, g, b;
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
  Rgb operator*(float f) const { return {r * f, g * f, b * f}; }
};

}  // namespace

Gradient::Gradient() : colorKeys_{{Color::white(), 0}, {Color::white(), 1}}, alphaKeys_{{1, 0}, {1, 1}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  // Stability matters for keys with equal times: they make a hard step, ending on the first one
  // given and continuing from the last.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  float t = std::clamp(time, 0.0f, 1.0f);
  Rgb rgb = Interpolate(colorKeys_, t, Rgb{1, 1, 1}, [](const GradientColorKey& k) {
    return Rgb{k.color.r, k.color.g, k.color.b};
  });
  float alpha = Interpolate(alphaKeys_, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace engine
