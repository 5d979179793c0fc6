// Sampling a clip onto an object tree, calling its events, and its document form.
#include "engine/media/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/AnimatableProperties.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using json = nlohmann::ordered_json;

// Holds curves bound to component properties, plus timed events, and applies both to live objects.
// Sample resolves each binding to a component channel, gathers the blended values and writes them
// once everything has been read; FireEvents calls methods by name for the events inside a time
// window. Events stay sorted by time through AddEvent and SetEvents. FromJson keeps what it can
// read and reports the first problem, and ToJson writes the form it reads.
float AnimationClip::length() const {
  float end = minLength_;
  for (const Binding& b : bindings_) {
    // Keys are kept in time order, so the last one is the latest.
    if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
  }
  for (const AnimationEvent& e : events_)
    end = std::max(end, e.time);
  return end;
}

// Path, type and property together identify a binding. An existing one is replaced in place, so it
// keeps its position in the order in which Sample applies curves.
void AnimationClip::SetCurve(const std::string& relativePath, const std::string& type,
                             const std::string& propertyName, AnimationCurve curve) {
  auto same = [&](const Binding& b) {
    return b.path == relativePath && b.type == type && b.propertyName == propertyName;
  };
  auto it = std::find_if(bindings_.begin(), bindings_.end(), same);
  if (curve.keys().empty()) {
    if (it != bindings_.end()) bindings_.erase(it);
    return;
  }
  if (it != bindings_.end()) {
    it->curve = std::move(curve);
  } else {
    bindings_.push_back({relativePath, type, propertyName, std::move(curve)});
  }
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound lands after events of equal time, which keeps them in the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  events_ = std::move(events);
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::SampleAnimation(const std::shared_ptr<GameObject>& root, float time) const {
  if (!IsNull(root)) Sample(*root, time, 1.0f);
}

namespace {

// One channel of one component, read once, changed by every curve on it, written once.
struct Pending {
  Component* component;
  const AnimatableProperties::Channel* channel;
  std::array<float, 4> values;
};

// An empty path means the root itself. The first live component that is of the type, or derives
// from it, wins; a missing object or component gives null and the binding is skipped.
Component* FindComponent(GameObject& root, const std::string& path, const std::string& type) {
  std::shared_ptr<Transform> at = root.transform();
  if (!path.empty()) at = at->Find(path);
  if (!at) return nullptr;
  for (const auto& c : at->gameObject()->components()) {
    if (!c->IsDestroyed() && ComponentRegistry::IsA(*c, type)) return c.get();
  }
  return nullptr;
}

}  // namespace

void AnimationClip::Sample(GameObject& root, float time, float weight) const {
  if (root.IsDestroyed() || weight <= 0) return;
  std::vector<Pending> pending;
  for (const Binding& b : bindings_) {
    Component* component = FindComponent(root, b.path, b.type);
    if (!component) continue;
    int member = 0;
    const auto* channel = AnimatableProperties::Find(*component, b.propertyName, &member);
    if (!channel) continue;
    // Curves for separate members of one channel, such as localPosition.x and localPosition.y,
    // share an entry. The setter then runs once with all members, and members without a curve are
    // written back as they were read.
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) {
      return p.component == component && p.channel == channel;
    });
    if (it == pending.end()) {
      Pending p{component, channel, {0, 0, 0, 0}};
      channel->get(*component, p.values.data());
      pending.push_back(p);
      // Taken again after push_back, which may have moved the vector's storage.
      it = pending.end() - 1;
    }
    const float target = b.curve.Evaluate(time);
    float& value = it->values[member];
    // From 2 towards 10 at weight 0.25 gives 4. At full weight the target is assigned directly,
    // free of rounding from the blend.
    value = weight >= 1 ? target : value + (target - value) * weight;
  }
  // Writing starts only after every binding has been read, so no setter can disturb a value that
  // another curve blends from.
  for (const Pending& p : pending)
    p.channel->set(*p.component, p.values.data());
}

// The window leaves out from and includes to, so back-to-back calls fire a boundary event once: an
// event at 0.5 fires for 0.4 to 0.5 and not for 0.5 to 0.6. includeFrom is for a start that no
// earlier call covered, such as time 0.
void AnimationClip::FireEvents(GameObject& target, float from, float to, bool includeFrom) const {
  auto inside = [&](const AnimationEvent& e) {
    return (e.time > from || (includeFrom && e.time == from)) && e.time <= to;
  };
  if (target.IsDestroyed() || std::none_of(events_.begin(), events_.end(), inside)) return;
  // Copies: a receiver may add or remove events, components or the object itself.
  const std::vector<AnimationEvent> events = events_;
  for (const AnimationEvent& e : events) {
    if (!inside(e)) continue;
    // Checked again for each event, since the previous receiver may have destroyed the target.
    if (target.IsDestroyed()) return;
    const auto components = target.components();
    bool received = false;
    const InvokeArgument argument{e.stringParameter, e.floatParameter, e.intParameter};
    for (const auto& c : components) {
      auto* behaviour = dynamic_cast<Behaviour*>(c.get());
      if (!behaviour || behaviour->IsDestroyed()) continue;
      // The call stands before the || so that later behaviours are still called once one has
      // received the event.
      received = Invokables::Call(*behaviour, e.functionName, argument) || received;
    }
    if (!received) {
      Debug::LogWarningf("AnimationEvent '{}' at {}s of clip '{}' has no receiver on '{}'", e.functionName,
                         e.time, name(), target.name());
    }
  }
}

namespace {

// Keeps only the first message; later problems are dropped, and a null error is accepted.
void Report(std::string* error, const std::string& message) {
  if (error && error->empty()) *error = message;
}

// A missing key gives the fallback silently, while a wrong type gives it with a report. An int
// must be written as an integer, so 2.0 is refused.
template <typename T>
T Get(const json& doc, const char* key, T fallback, std::string* error) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) return it->get<std::string>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (it->is_number_integer()) return it->get<int>();
  } else {
    if (it->is_number()) return it->get<T>();
  }
  Report(error, fmt::format("'{}' has the wrong type", key));
  return fallback;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& doc, const std::string& name,
                                                       std::string* error) {
  auto clip = std::make_shared<AnimationClip>(name);
  if (!doc.is_object()) {
    Report(error, "a clip is a JSON object");
    // Even a document of the wrong shape yields an empty clip rather than null, with the reason in
    // error.
    return clip;
  }
  if (doc.contains("name")) clip->SetName(Get<std::string>(doc, "name", name, error));
  clip->frameRate_ = Get<float>(doc, "frameRate", 60.0f, error);
  clip->minLength_ = std::max(0.0f, Get<float>(doc, "length", 0.0f, error));
  // A valid JSON number such as 1e300 does not fit a float. If either field ends up non-finite,
  // both return to their defaults.
  if (!std::isfinite(clip->frameRate_) || !std::isfinite(clip->minLength_)) {
    Report(error, "a clip's frameRate and length must be finite");
    clip->frameRate_ = 60, clip->minLength_ = 0;
  }
  if (auto it = doc.find("wrapMode"); it != doc.end()) {
    auto mode = it->is_string() ? ParseWrapMode(it->get<std::string>()) : std::nullopt;
    if (mode) {
      clip->wrapMode_ = *mode;
    } else {
      Report(error, "'wrapMode' should be one of default, once, loop, pingpong, clampforever");
    }
  }
  if (auto it = doc.find("curves"); it != doc.end()) {
    if (!it->is_array()) Report(error, "'curves' should be an array");
    for (const json& c : it->is_array() ? *it : json::array()) {
      if (!c.is_object() || !c.contains("type") || !c.contains("property")) {
        Report(error, "a curve names its \"type\" and \"property\"");
        continue;
      }
      // The whole object goes to the curve reader, since its keys and wrap modes sit beside path,
      // type and property. An unreadable curve comes back without keys, so SetCurve adds nothing
      // and drops an earlier binding with the same names.
      clip->SetCurve(Get<std::string>(c, "path", "", error), Get<std::string>(c, "type", "", error),
                     Get<std::string>(c, "property", "", error), AnimationCurve::FromJson(c, error));
    }
  }
  if (auto it = doc.find("events"); it != doc.end()) {
    if (!it->is_array()) Report(error, "'events' should be an array");
    std::vector<AnimationEvent> events;
    for (const json& e : it->is_array() ? *it : json::array()) {
      if (!e.is_object() || !e.contains("function")) {
        Report(error, "an event names its \"function\"");
        continue;
      }
      AnimationEvent event;
      event.time = Get<float>(e, "time", 0.0f, error);
      event.functionName = Get<std::string>(e, "function", "", error);
      event.stringParameter = Get<std::string>(e, "string", "", error);
      event.floatParameter = Get<float>(e, "float", 0.0f, error);
      event.intParameter = Get<int>(e, "int", 0, error);
      // An infinite time would make length() infinite.
      if (!std::isfinite(event.time)) {
        Report(error, "an event's time must be finite");
        continue;
      }
      events.push_back(std::move(event));
    }
    clip->SetEvents(std::move(events));
  }
  return clip;
}

json AnimationClip::ToJson() const {
  json curves = json::array();
  for (const Binding& b : bindings_) {
    json c = {{"path", b.path}, {"type", b.type}, {"property", b.propertyName}};
    // Merges the curve's fields into the binding's object, so the two sets of field names must
    // stay distinct.
    c.update(b.curve.ToJson());
    curves.push_back(std::move(c));
  }
  json events = json::array();
  for (const AnimationEvent& e : events_) {
    events.push_back({{"time", e.time},
                      {"function", e.functionName},
                      {"string", e.stringParameter},
                      {"float", e.floatParameter},
                      {"int", e.intParameter}});
  }
  json doc = {{"name", name()}, {"frameRate", frameRate_}, {"wrapMode", WrapModeName(wrapMode_)}};
  // Left out when 0, which is also what FromJson assumes for a missing length.
  if (minLength_ > 0) doc["length"] = minLength_;
  doc["curves"] = std::move(curves);
  doc["events"] = std::move(events);
  return doc;
}

}  // namespace engine
