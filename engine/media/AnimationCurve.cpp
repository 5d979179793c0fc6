// Curve evaluation: wrapping into the keyed span, then one segment's Hermite, Bézier or step.
#include "engine/media/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

using json = nlohmann::ordered_json;

namespace {

// Evaluates a keyed curve and converts it to and from JSON. Evaluate lets Wrap bring the time into
// the keyed span or settle on an end value, finds the two keys around it by binary search, and has
// Segment interpolate between them. All of this relies on keys_ being sorted with no two keys at
// one time, which the constructor, SetKeys, AddKey, MoveKey and FromJson each maintain. Tangents
// are slopes in value per unit of time, and an infinite one marks a step.
bool Weighted(WeightedMode mode, WeightedMode side) {
  return (static_cast<int>(mode) & static_cast<int>(side)) != 0;
}

// floor makes this work below zero too: -0.5 with length 2 gives 1.5. The clamp catches rounding
// just outside the range. length must be above 0.
float Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a double-length cycle back on itself: with length 2, a time of 3 gives 1, and so does 5.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}

// The segment from a to b at `time` (a.time <= time <= b.time).
float Segment(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // An infinite tangent on either facing side holds a's value for the whole segment. The jump
  // comes at b.time, where Evaluate has already moved on to the next segment or the last key.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const bool outWeighted = Weighted(a.weightedMode, WeightedMode::Out);
  const bool inWeighted = Weighted(b.weightedMode, WeightedMode::In);
  if (!outWeighted && !inWeighted) {
    const double s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Hermite tangents are per unit of s, so the slopes are scaled by the segment's duration.
    const double m0 = double{a.outTangent} * dt, m1 = double{b.inTangent} * dt;
    return static_cast<float>((2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 +
                              (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1);
  }
  // A cubic Bézier in time and value: the handles reach w0 and w1 of the segment along the
  // tangents. With weights in [0, 1] time grows with s, so s is found by halving.
  const double w0 = outWeighted ? std::clamp(a.outWeight, 0.0f, 1.0f) : 1.0 / 3.0;
  // An unweighted side uses a third. With thirds on both sides time is linear in s and the curve
  // equals the Hermite form above, so a segment weighted on one side only still joins up smoothly
  // in form.
  const double w1 = inWeighted ? std::clamp(b.inWeight, 0.0f, 1.0f) : 1.0 / 3.0;
  const double x = (time - a.time) / dt;
  auto bezier = [](double p0, double p1, double p2, double p3, double s) {
    const double r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
  };
  double lo = 0, hi = 1;
  // 48 halvings narrow s to about 4e-15, far finer than a float result can show.
  for (int i = 0; i < 48; ++i) {
    const double mid = (lo + hi) / 2;
    (bezier(0, w0, 1 - w1, 1, mid) < x ? lo : hi) = mid;
  }
  const double s = (lo + hi) / 2;
  return static_cast<float>(bezier(a.value, a.value + double{a.outTangent} * dt * w0,
                                   b.value - double{b.inTangent} * dt * w1, b.value, s));
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  SortKeys();
}

// The sort is stable and unique keeps the first of each run, so among keys at one time the one
// given first survives.
void AnimationCurve::SortKeys() {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // A later key at the time of an earlier one would make a zero-length segment.
  keys_.erase(std::unique(keys_.begin(), keys_.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
              keys_.end());
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  SortKeys();
}

// The outer tangents are 0 because evaluation never uses them. With equal times the slope is 0 and
// the second key is dropped, leaving valueStart.
AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

// Flat tangents at both ends give 3s² - 2s³: going from 0 to 1, a quarter of the way in time gives
// about 0.156.
AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

// Returns true with time moved inside the span, or false with value set to the nearer end key's
// value. It needs at least one key. For keys from 1 to 3, a time of 3.5 becomes 1.5 under Loop and
// 2.5 under PingPong.
bool AnimationCurve::Wrap(float& time, float& value) const {
  const float first = keys_.front().time, last = keys_.back().time, span = last - first;
  const bool before = time < first;
  // The last key's own time counts as inside, so a looping curve still gives its last value there
  // instead of its first.
  if (!before && time <= last) return true;
  const WrapMode mode = before ? preWrapMode_ : postWrapMode_;
  if (span > 0 && mode == WrapMode::Loop) {
    time = first + Repeat(time - first, span);
    return true;
  }
  if (span > 0 && mode == WrapMode::PingPong) {
    time = first + PingPong(time - first, span);
    return true;
  }
  value = before ? keys_.front().value : keys_.back().value;
  return false;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // A single key is a constant, and an infinite or NaN time takes the first key's value because it
  // cannot be wrapped or searched for.
  if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
  float value = 0;
  if (!Wrap(time, value)) return value;
  // Finds the first key strictly after time, so a time exactly on a key uses the segment that
  // starts there. On the last key there is none, and its value is returned directly.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  return Segment(*(next - 1), *next, time);
}

const Keyframe& AnimationCurve::GetKey(int index) const {
  if (index < 0 || index >= length()) {
    throw std::out_of_range(fmt::format("key index {} is outside the curve's {} keys", index, length()));
  }
  return keys_[index];
}

// Returns the new key's index, or -1 with the curve unchanged when a key already has that time.
int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto index = at - keys_.begin();  // before the insert, which may move the keys
  keys_.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
  const int index = AddKey(Keyframe(time, value));
  // Only the new key's tangents are set; its neighbours keep theirs.
  if (index >= 0) SmoothTangents(index, 0);
  return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  // Called only for its range check, which throws before anything changes. RemoveKey and
  // SmoothTangents do the same.
  GetKey(index);
  for (int i = 0; i < length(); ++i) {
    // Tested before the erase, so a refused move leaves the curve as it was. The index returned
    // can differ from the one passed in, as the key is inserted again by time.
    if (i != index && keys_[i].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  GetKey(index);
  keys_.erase(keys_.begin() + index);
}

// Sets both tangents to the slope between the neighbouring keys, scaled by 1 - weight. Neighbours
// at (0, 0) and (2, 6) give 3 at weight 0 and 1.5 at weight 0.5. An end key stands in for its
// missing neighbour, and a lone key gets 0.
void AnimationCurve::SmoothTangents(int index, float weight) {
  GetKey(index);
  const Keyframe& before = keys_[index > 0 ? index - 1 : index];
  const Keyframe& after = keys_[index + 1 < length() ? index + 1 : index];
  float slope = 0;
  if (after.time > before.time) slope = (after.value - before.value) / (after.time - before.time);
  slope *= 1 - weight;
  keys_[index].inTangent = keys_[index].outTangent = slope;
}

namespace {

void Report(std::string* error, const std::string& message) {
  if (error && error->empty()) *error = message;
}

// Accepts "inf" for whichever field is asked for; FromJson later rejects a key whose time or value
// is not finite.
float Number(const json& v, const char* key, float fallback, std::string* error) {
  auto it = v.find(key);
  if (it == v.end()) return fallback;
  if (it->is_number()) return it->get<float>();
  // Step tangents are written as "inf" / "-inf", which JSON numbers cannot hold.
  if (it->is_string() && (*it == "inf" || *it == "-inf")) {
    return *it == "inf" ? INFINITY : -INFINITY;
  }
  Report(error, fmt::format("key field '{}' should be a number", key));
  return fallback;
}

json TangentJson(float t) {
  if (std::isfinite(t)) return t;
  return t > 0 ? "inf" : "-inf";
}

}  // namespace

// Takes either a bare array of keys or an object with keys, wrap modes and a tangents rule. Bad
// keys are skipped and the rest kept, so the result may have no keys, and error holds the first
// problem.
AnimationCurve AnimationCurve::FromJson(const json& doc, std::string* error) {
  AnimationCurve curve;
  const json* keys = &doc;
  if (doc.is_object()) {
    // The second letter tells the two names apart when the mode is stored: r for preWrapMode, o
    // for postWrapMode.
    for (const char* side : {"preWrapMode", "postWrapMode"}) {
      auto it = doc.find(side);
      if (it == doc.end()) continue;
      auto mode = it->is_string() ? ParseWrapMode(it->get<std::string>()) : std::nullopt;
      if (!mode) {
        Report(error, fmt::format("'{}' should be one of clamp, loop, pingpong", side));
        continue;
      }
      (side[1] == 'r' ? curve.preWrapMode_ : curve.postWrapMode_) = *mode;
    }
    auto it = doc.find("keys");
    if (it == doc.end()) {
      Report(error, "a curve needs \"keys\"");
      return curve;
    }
    keys = &*it;
  }
  if (!keys->is_array()) {
    Report(error, "a curve's keys should be an array");
    return curve;
  }
  enum class Tangents { Flat, Linear, Smooth, Step };
  Tangents tangents = Tangents::Flat;
  if (doc.is_object() && doc.contains("tangents")) {
    const json& t = doc["tangents"];
    if (t == "linear") {
      tangents = Tangents::Linear;
    } else if (t == "smooth") {
      tangents = Tangents::Smooth;
    } else if (t == "step") {
      tangents = Tangents::Step;
    } else if (t != "flat") {
      Report(error, "'tangents' should be one of flat, linear, smooth, step");
    }
  }
  std::vector<Keyframe> read;
  std::vector<bool> given;  // whether the key wrote its own tangents
  for (const json& k : *keys) {
    Keyframe key;
    // An array needs four entries to count as writing its own tangents. With three, the linear,
    // smooth and step rules overwrite its inTangent.
    const bool own = k.is_array() ? k.size() >= 4 : (k.contains("inTangent") || k.contains("outTangent"));
    if (k.is_array()) {
      if (k.size() < 2 || k.size() > 6) {
        Report(error, "a key array is [time, value, inTangent, outTangent, inWeight, outWeight]");
        continue;
      }
      float f[6] = {0, 0, 0, 0, 1.0f / 3.0f, 1.0f / 3.0f};
      bool ok = true;
      for (size_t i = 0; i < k.size(); ++i) {
        if (k[i].is_number()) {
          f[i] = k[i].get<float>();
        } else if ((i == 2 || i == 3) && k[i].is_string() && (k[i] == "inf" || k[i] == "-inf")) {
          f[i] = k[i] == "inf" ? INFINITY : -INFINITY;
        } else {
          ok = false;
        }
      }
      if (!ok) {
        Report(error, "a key array holds numbers");
        continue;
      }
      key = k.size() > 4 ? Keyframe(f[0], f[1], f[2], f[3], f[4], f[5]) : Keyframe(f[0], f[1], f[2], f[3]);
    } else if (k.is_object()) {
      key.time = Number(k, "time", 0, error);
      key.value = Number(k, "value", 0, error);
      key.inTangent = Number(k, "inTangent", 0, error);
      key.outTangent = Number(k, "outTangent", 0, error);
      key.inWeight = Number(k, "inWeight", key.inWeight, error);
      key.outWeight = Number(k, "outWeight", key.outWeight, error);
      // Writing a weight is what turns weighting on for that side: inWeight sets bit 1, outWeight
      // bit 2, and both make 3.
      int mode = (k.contains("inWeight") ? 1 : 0) | (k.contains("outWeight") ? 2 : 0);
      key.weightedMode = static_cast<WeightedMode>(mode);
    } else {
      Report(error, "a key is an array or an object");
      continue;
    }
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
      Report(error, "a key's time and value must be finite");
      continue;
    }
    read.push_back(key);
    given.push_back(own);
  }
  // Sorted by time, the first key of a time kept, with whether it wrote its own tangents.
  std::vector<size_t> order(read.size());
  // Indices are sorted rather than the keys, so each flag in given can still be matched to its
  // key.
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return read[a].time < read[b].time; });
  std::vector<bool> own;
  for (size_t i : order) {
    if (!curve.keys_.empty() && curve.keys_.back().time == read[i].time) continue;
    curve.keys_.push_back(read[i]);
    own.push_back(given[i]);
  }
  const int last = curve.length() - 1;
  // The division is sound because duplicate times were dropped above, so two different keys never
  // share a time.
  auto slope = [&](int a, int b) {
    const Keyframe &ka = curve.keys_[a], &kb = curve.keys_[b];
    return (kb.value - ka.value) / (kb.time - ka.time);
  };
  // Tangents are filled in only now because they depend on the neighbours in the final order.
  // Under linear, keys (0, 0), (1, 2) and (3, 2) give the middle one an inTangent of 2 and an
  // outTangent of 0.
  for (int i = 0; i <= last; ++i) {
    if (own[i]) continue;
    Keyframe& key = curve.keys_[i];
    switch (tangents) {
      case Tangents::Flat:
        break;
      case Tangents::Linear:
        key.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        key.outTangent = i < last ? slope(i, i + 1) : 0.0f;
        break;
      case Tangents::Smooth:
        curve.SmoothTangents(i, 0);
        break;
      case Tangents::Step:
        // Segment steps if either facing tangent is infinite, so such a key also turns the segment
        // before it into a step, even when the earlier key wrote its own tangents.
        key.inTangent = key.outTangent = INFINITY;
        break;
    }
  }
  return curve;
}

// Writes both tangents on every key, so no tangents rule is needed and FromJson treats each key as
// having its own.
json AnimationCurve::ToJson() const {
  json keys = json::array();
  for (const Keyframe& k : keys_) {
    json key = {{"time", k.time},
                {"value", k.value},
                {"inTangent", TangentJson(k.inTangent)},
                {"outTangent", TangentJson(k.outTangent)}};
    // Written only for a weighted side, since FromJson takes the field's presence as the sign of
    // weighting.
    if (Weighted(k.weightedMode, WeightedMode::In)) key["inWeight"] = k.inWeight;
    if (Weighted(k.weightedMode, WeightedMode::Out)) key["outWeight"] = k.outWeight;
    keys.push_back(std::move(key));
  }
  return {{"keys", std::move(keys)},
          {"preWrapMode", WrapModeName(preWrapMode_)},
          {"postWrapMode", WrapModeName(postWrapMode_)}};
}

}  // namespace engine
