// The controller's tables and its document form.
#include "engine/media/RuntimeAnimatorController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/SceneManager.h"

namespace engine {

using json = nlohmann::ordered_json;

// Holds an animator's layers, states, transitions and parameters, and builds them from a JSON
// document. FromJson reads the parameters, then each layer through ReadLayer, which reads its
// states before the transitions that name them. Both constructors end in Settle, which brings the
// tables into the form the lookups rely on. Lookups use a layer index and a state name, and answer
// -1 or null when nothing fits. Problems in a document go through Report, and most of them skip
// one entry rather than end the reading.
RuntimeAnimatorController::RuntimeAnimatorController(std::string name, std::vector<State> states,
                                                     std::string defaultState) {
  SetName(std::move(name));
  layers_.push_back({"Base Layer", 1, std::move(states), std::move(defaultState), {}});
  Settle();
}

RuntimeAnimatorController::RuntimeAnimatorController(std::string name, std::vector<Layer> layers,
                                                     std::vector<Parameter> parameters)
    : layers_(std::move(layers)), parameters_(std::move(parameters)) {
  SetName(std::move(name));
  Settle();
}

// Establishes what the rest relies on: at least one layer, a first layer at full weight, and state
// lengths that agree with their clips.
void RuntimeAnimatorController::Settle() {
  if (layers_.empty()) layers_.push_back({"Base Layer", 1, {}, {}, {}});
  // The first layer is the base, so a weight of 0.5 given for it in a document still becomes 1.
  layers_.front().weight = 1;
  for (Layer& layer : layers_) {
    for (State& s : layer.states) {
      // A clip with a positive length wins over the written one: length 1 with a clip of 2.5
      // becomes 2.5. A state without a clip, or with an empty one, keeps its own.
      if (s.clip && s.clip->length() > 0) s.length = s.clip->length();
    }
  }
}

// The first match wins if a name occurs twice. The pointer leads into this controller's own
// vector, so it must not outlive the controller.
const RuntimeAnimatorController::Parameter* RuntimeAnimatorController::FindParameter(
    const std::string& name) const {
  for (const auto& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Gives -1 only for a bad layer index or a layer without states. A default name that matches no
// state falls back to the first state, index 0.
int RuntimeAnimatorController::DefaultStateOf(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const Layer& l = layers_[layer];
  if (l.states.empty()) return -1;
  for (size_t i = 0; i < l.states.size(); ++i) {
    if (l.states[i].name == l.defaultState) return static_cast<int>(i);
  }
  return 0;
}

// An empty name asks for the default state, while an unknown name gives -1 and does not fall back
// to it.
int RuntimeAnimatorController::IndexOf(int layer, const std::string& name) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  if (name.empty()) return DefaultStateOf(layer);
  const auto& states = layers_[layer].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const RuntimeAnimatorController::State* RuntimeAnimatorController::Find(int layer,
                                                                        const std::string& name) const {
  const int index = IndexOf(layer, name);
  return index < 0 ? nullptr : &layers_[layer].states[index];
}

// Clips are compared by pointer and listed in order of first use, so one clip shared by two states
// appears once.
std::vector<std::shared_ptr<AnimationClip>> RuntimeAnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> clips;
  for (const Layer& layer : layers_) {
    for (const State& s : layer.states) {
      if (s.clip && std::find(clips.begin(), clips.end(), s.clip) == clips.end()) clips.push_back(s.clip);
    }
  }
  return clips;
}

namespace {

// Keeps only the first problem, so callers pass in an empty string; null means that nobody wants
// the message.
void Report(std::string* error, const std::string& message) {
  if (error && error->empty()) *error = message;
}

// A missing key gives an empty string without a report; a value of another type gives one with a
// report. The readers below treat absence and type errors in the same way.
std::string Text(const json& doc, const char* key, std::string* error) {
  auto it = doc.find(key);
  if (it == doc.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  Report(error, fmt::format("'{}' should be a string", key));
  return {};
}

double Number(const json& doc, const char* key, double fallback, std::string* error) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  // Infinity and NaN are refused like a wrong type, so they never reach the clamps in ReadLayer.
  if (it->is_number() && std::isfinite(it->get<double>())) return it->get<double>();
  Report(error, fmt::format("'{}' should be a number", key));
  return fallback;
}

bool Flag(const json& doc, const char* key, bool fallback, std::string* error) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  Report(error, fmt::format("'{}' should be true or false", key));
  return fallback;
}

// Returns a reference either into doc or to the static empty array, so the caller can loop without
// a check, but doc has to outlive the loop.
const json& List(const json& doc, const char* key, std::string* error) {
  static const json empty = json::array();
  auto it = doc.find(key);
  if (it == doc.end()) return empty;
  if (it->is_array()) return *it;
  Report(error, fmt::format("'{}' should be an array", key));
  return empty;
}

std::optional<RuntimeAnimatorController::Parameter> ReadParameter(const json& p, std::string* error) {
  using Type = RuntimeAnimatorController::ParameterType;
  // If the name has the wrong type, Text has already reported that, and the more general message
  // here is dropped.
  if (!p.is_object() || Text(p, "name", error).empty()) {
    Report(error, "a parameter has a \"name\"");
    return std::nullopt;
  }
  RuntimeAnimatorController::Parameter out;
  out.name = Text(p, "name", error);
  const std::string type = Text(p, "type", error);
  auto value = p.find("default");
  // A default of the wrong type is passed over and the member keeps its initial value: 1.5 does
  // not fit an int, while a float accepts 2. A trigger takes no default.
  const bool hasDefault = value != p.end();
  if (type == "trigger") {
    out.type = Type::Trigger;
  } else if (type == "bool") {
    out.type = Type::Bool;
    if (hasDefault && value->is_boolean()) out.defaultBool = value->get<bool>();
  } else if (type == "int") {
    out.type = Type::Int;
    if (hasDefault && value->is_number_integer()) out.defaultInt = value->get<int>();
  } else if (type == "float") {
    out.type = Type::Float;
    if (hasDefault && value->is_number()) out.defaultFloat = value->get<float>();
  } else {
    Report(error,
           fmt::format("parameter '{}' has type '{}'; it is trigger, bool, int or float", out.name, type));
    return std::nullopt;
  }
  return out;
}

std::optional<RuntimeAnimatorController::Condition> ReadCondition(const json& c, std::string* error) {
  using Mode = RuntimeAnimatorController::ConditionMode;
  static const std::pair<const char*, Mode> MODES[] = {
      {"if", Mode::If},     {"ifnot", Mode::IfNot},   {"greater", Mode::Greater},
      {"less", Mode::Less}, {"equals", Mode::Equals}, {"notequal", Mode::NotEqual}};
  if (!c.is_object()) {
    Report(error, "a condition is an object");
    return std::nullopt;
  }
  RuntimeAnimatorController::Condition out;
  out.parameter = Text(c, "parameter", error);
  const std::string mode = Text(c, "mode", error);
  // Modes match exactly, in lower case. A missing mode reads as an empty string, which matches
  // none and so drops the condition.
  auto found =
      std::find_if(std::begin(MODES), std::end(MODES), [&](const auto& m) { return mode == m.first; });
  if (out.parameter.empty() || found == std::end(MODES)) {
    Report(error,
           "a condition names its \"parameter\" and a \"mode\": if, ifnot, greater, less, equals, notequal");
    return std::nullopt;
  }
  out.mode = found->second;
  out.threshold = static_cast<float>(Number(c, "threshold", 0, error));
  return out;
}

// Null means a state without a clip and is no error. An object with "asset" is looked up by path;
// any other object is parsed as a clip written in place, with the state's name passed along.
std::shared_ptr<AnimationClip> ReadClip(const json& clip, const std::string& stateName, std::string* error) {
  if (clip.is_null()) return nullptr;
  // The key has to be known to exist, since operator[] on a const JSON object must not be used
  // with a missing one.
  if (clip.is_object() && clip.contains("asset")) {
    if (!clip["asset"].is_string()) {
      Report(error, "a clip's \"asset\" is a path");
      return nullptr;
    }
    const std::string path = clip["asset"].get<std::string>();
    // The cast gives null for an asset of another type, which is then reported just like a missing
    // one.
    auto found = std::dynamic_pointer_cast<AnimationClip>(SceneManager::ResolveAsset(path, "AnimationClip"));
    if (!found) Report(error, fmt::format("state '{}': no clip at '{}'", stateName, path));
    return found;
  }
  if (!clip.is_object()) {
    Report(error, fmt::format("state '{}': a clip is {{\"asset\": path}} or a clip object", stateName));
    return nullptr;
  }
  return AnimationClip::FromJson(clip, stateName, error);
}

RuntimeAnimatorController::Layer ReadLayer(const json& doc, std::string* error) {
  RuntimeAnimatorController::Layer layer;
  layer.name = Text(doc, "name", error);
  if (layer.name.empty()) layer.name = "Base Layer";
  // Held to 0 through 1, so 1.5 becomes 1 and -0.2 becomes 0.
  layer.weight = static_cast<float>(std::clamp(Number(doc, "weight", 1, error), 0.0, 1.0));
  layer.defaultState = Text(doc, "defaultState", error);
  for (const json& s : List(doc, "states", error)) {
    if (!s.is_object() || Text(s, "name", error).empty()) {
      Report(error, "a state has a \"name\"");
      continue;
    }
    RuntimeAnimatorController::State state;
    state.name = Text(s, "name", error);
    // Without a named default, the first state accepted takes the role; entries skipped above do
    // not count.
    if (layer.defaultState.empty() && layer.states.empty()) layer.defaultState = state.name;
    if (auto clip = s.find("clip"); clip != s.end()) state.clip = ReadClip(*clip, state.name, error);
    state.length = std::max(0.0, Number(s, "length", 1, error));
    state.speed = Number(s, "speed", 1, error);
    // The clip decides the default for looping, so it has to be read before this line; without a
    // clip the state loops.
    state.loop = Flag(s, "loop", state.clip ? state.clip->isLooping() : true, error);
    layer.states.push_back(std::move(state));
  }
  // Used only after all states are in, so a transition may name any state of the layer, whatever
  // their order in the document.
  auto known = [&](const std::string& name) {
    return std::any_of(layer.states.begin(), layer.states.end(),
                       [&](const auto& s) { return s.name == name; });
  };
  for (const json& t : List(doc, "transitions", error)) {
    if (!t.is_object()) {
      Report(error, "a transition is an object");
      continue;
    }
    RuntimeAnimatorController::Transition transition;
    transition.fromAnyState = Flag(t, "anyState", false, error);
    transition.from = Text(t, "from", error);
    transition.to = Text(t, "to", error);
    // A transition from any state needs no source, so only its target is checked.
    if ((!transition.fromAnyState && !known(transition.from)) || !known(transition.to)) {
      Report(error, fmt::format("a transition from '{}' to '{}' names a state the layer does not have",
                                transition.fromAnyState ? "any state" : transition.from, transition.to));
      continue;
    }
    for (const json& c : List(t, "conditions", error)) {
      // Unreadable conditions are left out. If that leaves none and there is no exit time, the
      // check below drops the whole transition.
      if (auto condition = ReadCondition(c, error)) transition.conditions.push_back(*condition);
    }
    transition.hasExitTime = Flag(t, "hasExitTime", false, error);
    transition.exitTime = std::max(0.0, Number(t, "exitTime", 1, error));
    transition.duration = std::max(0.0, Number(t, "duration", 0, error));
    transition.offset = std::max(0.0, Number(t, "offset", 0, error));
    // Without a condition or an exit time it would fire on every frame.
    if (transition.conditions.empty() && !transition.hasExitTime) {
      Report(error, fmt::format("the transition from '{}' to '{}' has neither conditions nor an exit time",
                                transition.fromAnyState ? "any state" : transition.from, transition.to));
      continue;
    }
    layer.transitions.push_back(std::move(transition));
  }
  return layer;
}

}  // namespace

// Returns null only if the document is not an object or no layer has a state. Otherwise a
// controller comes back even when entries were skipped, with the first problem in error, so a
// caller that wants strict reading checks both.
std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(const json& doc,
                                                                               const std::string& name,
                                                                               std::string* error) {
  if (!doc.is_object()) {
    Report(error, "a controller is a JSON object");
    return nullptr;
  }
  std::vector<Parameter> parameters;
  for (const json& p : List(doc, "parameters", error)) {
    if (auto parameter = ReadParameter(p, error)) parameters.push_back(std::move(*parameter));
  }
  std::vector<Layer> layers;
  if (doc.contains("layers")) {
    for (const json& l : List(doc, "layers", error)) {
      if (l.is_object()) {
        layers.push_back(ReadLayer(l, error));
      } else {
        Report(error, "a layer is an object");
      }
    }
  } else {
    // The whole document serves as the layer here, so its "name" names the layer as well as the
    // controller.
    layers.push_back(ReadLayer(doc, error));  // one layer written at the top
  }
  // Dropping layers without states moves later ones down: if the first of three is empty, the
  // second becomes layer 0 and Settle gives it weight 1.
  layers.erase(std::remove_if(layers.begin(), layers.end(), [](const Layer& l) { return l.states.empty(); }),
               layers.end());
  if (layers.empty()) {
    Report(error, "a controller needs a layer with at least one state");
    return nullptr;
  }
  // A name in the document takes precedence over the one passed in.
  std::string own = name;
  if (doc.contains("name") && doc["name"].is_string()) own = doc["name"].get<std::string>();
  return std::make_shared<RuntimeAnimatorController>(own, std::move(layers), std::move(parameters));
}

}  // namespace engine
