// The table of animatable channels, with the transform's and the layout rectangle's built in.
#include "engine/core/AnimatableProperties.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Each entry casts with static_cast and no check of its own: it relies on Find having matched the
// component's type first. Getters write, and setters read, as many floats as the channel has
// members, so the caller's array must hold at least size() of them.
std::vector<AnimatableProperties::Channel> BuiltIn() {
  std::vector<AnimatableProperties::Channel> table;
  auto add = [&](AnimatableProperties::Channel c) { table.push_back(std::move(c)); };
  // Through the virtual accessors, so a layout rectangle keeps its anchored position in step.
  add({"Transform", "localPosition", "xyz",
       [](const Component& c, float* out) {
         Vector3 v = static_cast<const Transform&>(c).localPosition();
         out[0] = v.x, out[1] = v.y, out[2] = v.z;
       },
       [](Component& c, const float* in) {
         static_cast<Transform&>(c).SetLocalPosition(Vector3(in[0], in[1], in[2]));
       }});
  add({"Transform", "localScale", "xyz",
       [](const Component& c, float* out) {
         Vector3 v = static_cast<const Transform&>(c).localScale();
         out[0] = v.x, out[1] = v.y, out[2] = v.z;
       },
       [](Component& c, const float* in) {
         static_cast<Transform&>(c).SetLocalScale(Vector3(in[0], in[1], in[2]));
       }});
  // All three angles are written at once: a rotation read back as angles may come out as another
  // equal triple, so writing one angle at a time would mix two triples.
  add({"Transform", "localEulerAngles", "xyz",
       [](const Component& c, float* out) {
         Vector3 v = static_cast<const Transform&>(c).localEulerAngles();
         out[0] = v.x, out[1] = v.y, out[2] = v.z;
       },
       [](Component& c, const float* in) {
         static_cast<Transform&>(c).SetLocalEulerAngles(Vector3(in[0], in[1], in[2]));
       }});
  add({"RectTransform", "anchoredPosition", "xy",
       [](const Component& c, float* out) {
         Vector2 v = static_cast<const RectTransform&>(c).anchoredPosition();
         out[0] = v.x, out[1] = v.y;
       },
       [](Component& c, const float* in) {
         static_cast<RectTransform&>(c).SetAnchoredPosition(Vector2(in[0], in[1]));
       }});
  add({"RectTransform", "sizeDelta", "xy",
       [](const Component& c, float* out) {
         Vector2 v = static_cast<const RectTransform&>(c).sizeDelta();
         out[0] = v.x, out[1] = v.y;
       },
       [](Component& c, const float* in) {
         static_cast<RectTransform&>(c).SetSizeDelta(Vector2(in[0], in[1]));
       }});
  return table;
}

// Built on first use, so a Register call made during another file's static initialisation already
// finds the built-in channels. The vector is never deleted, which keeps it usable during static
// destruction.
std::vector<AnimatableProperties::Channel>& Table() {
  static auto* table = new std::vector<AnimatableProperties::Channel>(BuiltIn());
  return *table;
}

}  // namespace

// Type name and channel name together form the key. A match is overwritten in place, so a pointer
// from Find then shows the new channel; an append may move the whole vector, after which pointers
// obtained earlier must not be used.
void AnimatableProperties::Register(Channel channel) {
  for (auto& c : Table()) {
    if (c.typeName == channel.typeName && c.name == channel.name) {
      c = std::move(channel);
      return;
    }
  }
  Table().push_back(std::move(channel));
}

const AnimatableProperties::Channel* AnimatableProperties::Find(const Component& component,
                                                                const std::string& property, int* member) {
  // The last dot separates channel from member. It stays npos for a name without one, which can
  // then match only single-float channels.
  const size_t dot = property.find_last_of('.');
  for (const auto& c : Table()) {
    int place = -1;
    // A single-float channel is compared with the whole property, giving place 0. Otherwise
    // exactly one letter must follow the dot: "localPosition.y" has its dot at 13 and a length of
    // 15, and 'y' is found at 1 in "xyz", so the place is 1. A letter that is not a member leaves
    // -1.
    if (c.members.empty()) {
      if (property == c.name) place = 0;
    } else if (dot != std::string::npos && dot + 2 == property.size() &&
               property.compare(0, dot, c.name) == 0 && dot == c.name.size()) {
      const size_t at = c.members.find(property.back());
      if (at != std::string::npos) place = static_cast<int>(at);
    }
    // The cheaper name test has already run, so the type is looked up only for channels whose name
    // fits. A wrong type continues the search, since another type may have a channel of the same
    // name; the first match in table order wins.
    if (place < 0 || !ComponentRegistry::IsA(component, c.typeName)) continue;
    // `member` may be null, and it is left untouched when nothing is found.
    if (member) *member = place;
    return &c;
  }
  return nullptr;
}

}  // namespace engine
