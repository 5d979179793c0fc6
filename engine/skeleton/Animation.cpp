// Curves, timelines and animations.
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// Turns a time within an animation into a pose. Animation::Apply wraps or clamps the time and
// hands it to its timelines in order; the keyed ones find the two keys around it in ValuesAt, ease
// between them with the earlier key's Curve and blend the result into a bone's or slot's current
// value. Only local bone values change here, so world transforms must be updated afterwards.
// Events are fetched apart from posing, through EventTimeline::Fire.
float BezierAt(float p1, float p2, float s) {
  const float u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

float Lerp(float from, float to, float alpha) {
  return from + (to - from) * alpha;
}

}  // namespace

// Stepped holds the earlier key until t reaches 1. For Bezier, t is the curve's x, so the s that
// gives it has to be found before y can be read.
float Curve::Apply(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (kind) {
    case Kind::Linear:
      return t;
    case Kind::Stepped:
      return t >= 1 ? 1.0f : 0.0f;
    case Kind::Bezier: {
      // x(s) is monotonic for control points inside the unit square: bisect for the s giving t.
      float lo = 0, hi = 1, s = t;
      for (int i = 0; i < 24; ++i) {  // 2^-24: as close as a float gets
        s = (lo + hi) / 2;
        if (BezierAt(cx1, cx2, s) < t)
          lo = s;
        else
          hi = s;
      }
      return BezierAt(cy1, cy2, s);
    }
  }
  return t;
}

template <int N>
std::array<float, N> CurveTimeline<N>::ValuesAt(float time) const {
  if (keys_.empty()) return {};
  if (time <= keys_.front().time) return keys_.front().values;
  if (time >= keys_.back().time) return keys_.back().values;
  // The returns above leave time strictly between the first and last key, so next is neither begin
  // nor end, and to.time > from.time keeps the divisor above 0. Linear keys of 10 at 0 s and 30 at
  // 2 s give share 0.25 and value 15 at 0.5 s.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
  const Key& from = *(next - 1);
  const Key& to = *next;
  const float share = from.curve.Apply((time - from.time) / (to.time - from.time));
  std::array<float, N> out{};
  for (int i = 0; i < N; ++i)
    out[i] = Lerp(from.values[i], to.values[i], share);
  return out;
}

// The template's body is in this .cpp, so each N used elsewhere must be instantiated here or it
// will not link.
template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;

void RotateTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
  Bone& bone = skeleton.Bones()[bone_];
  // Blends from what the bone holds now: at 10, with setup 30, key 20 and alpha 0.5, it goes to 10
  // + (50 - 10) * 0.5 = 30.
  bone.rotation = Lerp(bone.rotation, bone.Data().rotation + ValuesAt(time)[0], alpha);
}

void RotateTimeline::Reset(Skeleton& skeleton) const {
  Bone& bone = skeleton.Bones()[bone_];
  bone.rotation = bone.Data().rotation;
}

void TranslateTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
  Bone& bone = skeleton.Bones()[bone_];
  const auto v = ValuesAt(time);
  bone.x = Lerp(bone.x, bone.Data().x + v[0], alpha);
  bone.y = Lerp(bone.y, bone.Data().y + v[1], alpha);
}

void TranslateTimeline::Reset(Skeleton& skeleton) const {
  Bone& bone = skeleton.Bones()[bone_];
  bone.x = bone.Data().x;
  bone.y = bone.Data().y;
}

void ScaleTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
  Bone& bone = skeleton.Bones()[bone_];
  const auto v = ValuesAt(time);
  bone.scaleX = Lerp(bone.scaleX, bone.Data().scaleX * v[0], alpha);
  bone.scaleY = Lerp(bone.scaleY, bone.Data().scaleY * v[1], alpha);
}

void ScaleTimeline::Reset(Skeleton& skeleton) const {
  Bone& bone = skeleton.Bones()[bone_];
  bone.scaleX = bone.Data().scaleX;
  bone.scaleY = bone.Data().scaleY;
}

void ColorTimeline::Apply(Skeleton& skeleton, float time, float alpha) const {
  Slot& slot = skeleton.Slots()[slot_];
  const auto v = ValuesAt(time);
  // Colour keys are absolute, not relative to the setup colour.
  slot.color = Color(Lerp(slot.color.r, v[0], alpha), Lerp(slot.color.g, v[1], alpha),
                     Lerp(slot.color.b, v[2], alpha), Lerp(slot.color.a, v[3], alpha));
}

void ColorTimeline::Reset(Skeleton& skeleton) const {
  Slot& slot = skeleton.Slots()[slot_];
  slot.color = slot.Data().color;
}

void AttachmentTimeline::Apply(Skeleton& skeleton, float time, float /*alpha*/) const {
  // Before the first key the slot keeps what it shows; returning here also makes next - 1 valid
  // below.
  if (keys_.empty() || time < keys_.front().time) return;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Key& key) { return t < key.time; });
  const std::string& name = (next - 1)->name;
  Slot& slot = skeleton.Slots()[slot_];
  slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slot_, name), name);
}

void AttachmentTimeline::Reset(Skeleton& skeleton) const {
  Slot& slot = skeleton.Slots()[slot_];
  const std::string& name = slot.Data().attachmentName;
  slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slot_, name), name);
}

void EventTimeline::Fire(float lastTime, float time, std::vector<const Event*>& out) const {
  // The break relies on events being in time order. The pointers handed out point into events_.
  for (const Event& event : events_) {
    if (event.time > time) break;
    if (event.time > lastTime) out.push_back(&event);
  }
}

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, EventTimeline events,
                     float duration)
    : name_(std::move(name)),
      timelines_(std::move(timelines)),
      events_(std::move(events)),
      duration_(duration) {}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
  // Looping, 2.5 s of a 1 s animation becomes 0.5; a zero duration must skip fmod, which would
  // give NaN.
  if (loop && duration_ > 0)
    time = std::fmod(time, duration_);
  else
    time = std::min(time, duration_);
  for (const auto& timeline : timelines_)
    timeline->Apply(skeleton, time, alpha);
}

void Animation::Reset(Skeleton& skeleton) const {
  for (const auto& timeline : timelines_)
    timeline->Reset(skeleton);
}

}  // namespace engine::skeleton
