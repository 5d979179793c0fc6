// Animator: each layer's state machine stepped by game time, the clips' poses and events.
#include "engine/media/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A transition that fires without using up time could hand over to another one at once; a few
// hops a frame are plenty, and the cap keeps a cycle of such transitions from stalling the frame.
constexpr int MAX_HOPS_PER_FRAME = 8;

// Normalized times are kept on a grid of 1e-9 so that frames adding up to a key time (five steps
// of 0.2 make 1) reach it exactly, rather than falling short by a rounding error.
double Snap(double normalized) {
  // Rounds to nine decimals: 0.1 + 0.2, which is slightly above 0.3 in binary, becomes 0.3. Below
  // 1e6 the scaled value stays under 1e15, where a double still holds every whole number; larger
  // values are returned as they are.
  return std::fabs(normalized) < 1e6 ? std::round(normalized * 1e9) / 1e9 : normalized;
}

// Normalized time per second. A state of no length is over as soon as it starts.
double Rate(const RuntimeAnimatorController::State& s) {
  // A state 2 seconds long at speed 1 gains 0.5 per second. For one of no length the factor 1e6
  // avoids a division by zero and carries it far past 1 within a single frame.
  return s.length > 0 ? s.speed / s.length : s.speed * 1e6;
}
}  // namespace

// Setting a controller discards all running states and parameter values, even when it is the same
// controller again. The declared defaults are then loaded and the layers started; with a null
// controller everything stays empty.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
  controller_ = std::move(controller);
  Reset();
  if (IsNull(controller_)) return;
  for (const auto& p : controller_->parameters()) {
    switch (p.type) {
      case RuntimeAnimatorController::ParameterType::Float:
        floats_[p.name] = p.defaultFloat;
        break;
      case RuntimeAnimatorController::ParameterType::Int:
        ints_[p.name] = p.defaultInt;
        break;
      case RuntimeAnimatorController::ParameterType::Bool:
        bools_[p.name] = p.defaultBool;
        break;
      // A trigger has no default to load: Reset emptied the set, and absence from it means not
      // fired.
      case RuntimeAnimatorController::ParameterType::Trigger:
        break;
    }
  }
  StartDefaultStates();
}

// Leaves layers_ empty while controller_ stays. OnEnable, Play and Advance compare the two layer
// counts and start the default states again when they differ.
void Animator::Reset() {
  layers_.clear();
  triggers_.clear();
  bools_.clear();
  ints_.clear();
  floats_.clear();
}

// Clearing before the resize gives each layer a fresh LayerRun, so no fade or time survives from
// an earlier run. Parameters and triggers are not touched.
void Animator::StartDefaultStates() {
  layers_.clear();
  if (IsNull(controller_)) return;
  const auto& layers = controller_->layers();
  layers_.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    layers_[i].state = controller_->DefaultStateOf(static_cast<int>(i));
    layers_[i].weight = layers[i].weight;
  }
}

void Animator::SetSpeed(float speed) {
  speed_ = speed;
}

// The pointer leads into the controller's own state list, so it must not outlive the controller.
// An index of -1, which `next` holds while no fade runs, gives null like any other index out of
// range.
const Animator::State* Animator::StateOf(int layer, int index) const {
  if (IsNull(controller_) || layer < 0 || layer >= static_cast<int>(controller_->layers().size()))
    return nullptr;
  const auto& states = controller_->layers()[layer].states;
  return index < 0 || index >= static_cast<int>(states.size()) ? nullptr : &states[index];
}

// Jumps to the state at once and drops a fade in progress. A negative layer means the first layer
// that has the name; otherwise only the given layer is searched. When nothing matches, the layers
// stay as they were and a warning is logged.
void Animator::Play(const std::string& stateName, int layer, double normalizedTime) {
  int target = -1, index = -1;
  if (!IsNull(controller_)) {
    const int count = static_cast<int>(controller_->layers().size());
    for (int l = layer < 0 ? 0 : layer; l < count && (layer < 0 || l == layer); ++l) {
      index = controller_->IndexOf(l, stateName);
      if (index >= 0) {
        target = l;
        break;
      }
    }
  }
  if (target < 0 || stateName.empty()) {
    Debug::LogWarning(fmt::format("Animator on \"{}\" has no state \"{}\"", name(), stateName));
    return;
  }
  // The layers may not have been started yet, and `target` was only checked against the
  // controller's count, so layers_ has to match it before it is indexed.
  if (layers_.size() != controller_->layers().size()) StartDefaultStates();
  LayerRun& run = layers_[target];
  run.state = index;
  run.normalized = normalizedTime;
  // Marks the state as just started, so that the next step also fires events lying exactly at
  // normalizedTime and accepts an exit time equal to it.
  run.entered = true;
  run.next = -1;
}

bool Animator::hasState(const std::string& stateName) const {
  if (IsNull(controller_) || stateName.empty()) return false;
  for (int l = 0; l < static_cast<int>(controller_->layers().size()); ++l) {
    if (controller_->IndexOf(l, stateName) >= 0) return true;
  }
  return false;
}

// Matches the hash of the bare name or of the layer and state name joined by a dot, for example
// "Base.Run". These are the two hashes InfoOf reports.
bool Animator::HasState(int layer, int stateHash) const {
  if (IsNull(controller_) || layer < 0 || layer >= static_cast<int>(controller_->layers().size()))
    return false;
  const auto& l = controller_->layers()[layer];
  return std::any_of(l.states.begin(), l.states.end(), [&](const State& s) {
    return StringToHash(s.name) == stateHash || StringToHash(l.name + "." + s.name) == stateHash;
  });
}

AnimatorStateInfo Animator::InfoOf(int layer, int index, double normalized) const {
  AnimatorStateInfo info;
  const State* s = StateOf(layer, index);
  if (!s) return info;
  info.name = s->name;
  info.fullPath = controller_->layers()[layer].name + "." + s->name;
  info.shortNameHash = StringToHash(info.name);
  info.fullPathHash = StringToHash(info.fullPath);
  info.length = s->length;
  info.loop = s->loop;
  info.speed = s->speed;
  // A state of no length reads as finished, whatever its running counter says.
  if (s->length <= 0) normalized = 1.0;
  // A looping state keeps its cycle count: 2.25 is a quarter into the third cycle. AdvanceLayer
  // lets the counter of other states run past 1, so the cap is applied here.
  info.normalizedTime = s->loop ? normalized : std::min(normalized, 1.0);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return InfoOf(layer, layers_[layer].state, layers_[layer].normalized);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  return InfoOf(layer, layers_[layer].next, layers_[layer].nextNormalized);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next >= 0;
}

int Animator::layerCount() const {
  return IsNull(controller_) ? 0 : static_cast<int>(controller_->layers().size());
}

std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers()[layer].name;
}

int Animator::GetLayerIndex(const std::string& layerName) const {
  for (int l = 0; l < layerCount(); ++l) {
    if (controller_->layers()[l].name == layerName) return l;
  }
  return -1;
}

// Layer 0 counts in full whatever weight the controller gave it. SetLayerWeight ignores it and
// SamplePose applies the same rule.
float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layer == 0 ? 1.0f : layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// erase returns how many entries it removed, so this is true once per firing and false until the
// trigger is set again.
bool Animator::ConsumeTrigger(const std::string& name) {
  return triggers_.erase(name) > 0;
}

// The getters read a name never set as false or 0. They use find because operator[] would add an
// entry, and ConditionsHold takes the presence of a name in ints_ as a sign of its type.
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// All conditions must hold, so a transition without conditions passes. Triggers are only looked at
// here; ConsumeTriggers spends them once a transition is chosen, so one that loses out costs
// nothing. Needs a controller that is not null.
bool Animator::ConditionsHold(const Transition& transition) const {
  using Mode = RuntimeAnimatorController::ConditionMode;
  using Type = RuntimeAnimatorController::ParameterType;
  for (const auto& c : transition.conditions) {
    const auto* declared = controller_->FindParameter(c.parameter);
    // The declared type decides where to look. An undeclared name counts as set when it is either
    // a fired trigger or a true bool.
    auto isSet = [&] {
      if (declared)
        return declared->type == Type::Trigger ? triggers_.count(c.parameter) > 0 : GetBool(c.parameter);
      return triggers_.count(c.parameter) > 0 || GetBool(c.parameter);
    };
    // An undeclared name is an integer if ints_ has it, otherwise a float, which reads 0 when
    // missing. A double holds both types exactly.
    auto number = [&]() -> double {
      const bool integer = declared ? declared->type == Type::Int : ints_.count(c.parameter) > 0;
      return integer ? GetInteger(c.parameter) : GetFloat(c.parameter);
    };
    bool holds = false;
    switch (c.mode) {
      case Mode::If:
        holds = isSet();
        break;
      case Mode::IfNot:
        holds = !isSet();
        break;
      case Mode::Greater:
        holds = number() > c.threshold;
        break;
      case Mode::Less:
        holds = number() < c.threshold;
        break;
      case Mode::Equals:
        holds = number() == c.threshold;
        break;
      case Mode::NotEqual:
        holds = number() != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Only If conditions use up a trigger, as IfNot holds through its absence. Undeclared names are
// erased too because ConditionsHold may have found them among the triggers; a bool of that name
// keeps its value.
void Animator::ConsumeTriggers(const Transition& transition) {
  for (const auto& c : transition.conditions) {
    if (c.mode != RuntimeAnimatorController::ConditionMode::If) continue;
    const auto* declared = controller_->FindParameter(c.parameter);
    if (!declared || declared->type == RuntimeAnimatorController::ParameterType::Trigger)
      triggers_.erase(c.parameter);
  }
}

// Without a duration the layer switches on the spot. Otherwise the current state runs on and the
// destination starts beside it, at the offset, until AdvanceLayer ends the fade. An unknown
// destination leaves the layer as it is.
void Animator::Begin(LayerRun& run, int layer, const Transition& transition) {
  const int destination = controller_->IndexOf(layer, transition.to);
  if (destination < 0) return;
  if (transition.duration <= 0) {
    run.state = destination;
    run.normalized = transition.offset;
    run.entered = true;
    run.next = -1;
    return;
  }
  run.next = destination;
  run.nextNormalized = transition.offset;
  run.nextEntered = true;
  run.fadeElapsed = 0;
  run.fadeDuration = transition.duration;
}

// Turns a step in normalized time into clip seconds and fires the events in it. Time running
// backwards fires none.
void Animator::Pass(const State& state, double from, double to, bool& entered) {
  const bool first = entered;
  // The flag is spent even when there is nothing to fire. It is cleared before any event runs
  // because it may refer into layers_, which an event can rebuild.
  entered = false;
  if (!state.clip || state.clip->events().empty() || to < from) return;
  const double length = state.clip->length();
  if (length <= 0) return;
  GameObject* target = ownerObject();
  if (!target) return;
  if (!state.loop) {
    // Past the end both limits become 1: a step from 0.8 to 1.3 covers 0.8 to 1, and the next,
    // from 1.3 to 1.8, is empty and makes no call.
    from = std::min(from, 1.0);
    to = std::min(to, 1.0);
    if (to > from || first) {
      state.clip->FireEvents(*target, static_cast<float>(from * length), static_cast<float>(to * length),
                             first);
    }
    return;
  }
  // A looping state passes through its clip once per cycle; each cycle gets its own call.
  for (double cycle = std::floor(from); cycle < to || (first && cycle == from); cycle += 1) {
    // A step from 0.75 to 2.25 makes three calls, for 0.75 to 1, 0 to 1 and 0 to 0.25. The second
    // half of the loop condition allows one call for an empty step at a whole number, so a state
    // just entered there still fires its start events.
    const double start = std::max(from, cycle) - cycle, end = std::min(to, cycle + 1) - cycle;
    // A cycle's start counts when the cycle begins inside this step, or exactly where the last step
    // ended (that step covered the previous cycle's end only).
    const bool includeStart = first || (cycle > 0 && cycle >= from);
    state.clip->FireEvents(*target, static_cast<float>(start * length), static_cast<float>(end * length),
                           includeStart);
    // A method called by an event may destroy either object, so both are checked before another
    // cycle uses them.
    if (IsDestroyed() || target->IsDestroyed()) return;
  }
}

// Spends the time in hops: each one moves a running fade on or runs the state up to its earliest
// due transition, and what is left goes to the next hop. Transitions are not examined during a
// fade, so they cannot interrupt one.
void Animator::AdvanceLayer(int layer, double seconds) {
  // Holding the controller also keeps the states and transitions that `s` and `best` point to
  // alive while events run.
  const auto controller = controller_;  // an event may replace it; stop then
  auto unchanged = [&] {
    return !IsDestroyed() && controller_ == controller && layer < static_cast<int>(layers_.size());
  };
  for (int hop = 0; hop < MAX_HOPS_PER_FRAME && unchanged(); ++hop) {
    LayerRun& run = layers_[layer];
    const State* s = StateOf(layer, run.state);
    if (!s) return;
    const double rate = Rate(*s);
    if (run.next >= 0) {
      const State* n = StateOf(layer, run.next);
      // Takes no more than the fade has left: with 0.1 s to go and 0.25 s to spend, both states
      // move by 0.1 s and 0.15 s goes to the next hop.
      const double step = std::min(seconds, run.fadeDuration - run.fadeElapsed);
      const double nextRate = n ? Rate(*n) : 0;
      const double from = run.normalized, nextFrom = run.nextNormalized;
      run.normalized = Snap(from + step * rate);
      run.nextNormalized = Snap(nextFrom + step * nextRate);
      run.fadeElapsed += step;
      seconds -= step;
      // Pass clears these copies rather than the layer's own flags, since the first call's events
      // may already have replaced the layers.
      bool entered = run.entered, nextEntered = run.nextEntered;
      run.entered = run.nextEntered = false;
      Pass(*s, from, run.normalized, entered);
      if (n && unchanged()) Pass(*n, nextFrom, layers_[layer].nextNormalized, nextEntered);
      if (!unchanged()) return;
      // Looked up again because an event may have rebuilt layers_ with the controller unchanged,
      // which would leave `run` dangling.
      LayerRun& after = layers_[layer];
      if (after.next < 0 || after.fadeElapsed < after.fadeDuration) return;
      after.state = after.next;
      after.normalized = after.nextNormalized;
      // This state began when the fade did and has already fired its start events, so it goes on
      // from its present time without being entered anew.
      after.entered = false;
      after.next = -1;
      if (seconds <= 0) return;
      continue;
    }
    // `to` is where the state ends up if no transition comes due on the way.
    const double from = run.normalized, to = Snap(from + seconds * rate);
    const Transition* best = nullptr;
    double bestAt = std::numeric_limits<double>::infinity();
    const auto& transitions = controller->layers()[layer].transitions;
    for (int pass = 0; pass < 2; ++pass) {
      for (const Transition& t : transitions) {
        // Transitions from any state come first, as if they were listed before the state's own.
        if (t.fromAnyState != (pass == 0) || (!t.fromAnyState && t.from != s->name)) continue;
        if (!ConditionsHold(t)) continue;
        // Without an exit time a transition is due at once, before the state moves.
        double at = from;
        if (t.hasExitTime) {
          const bool reached = run.entered;  // at the very start, an exit time of `from` counts
          double threshold = t.exitTime;
          if (t.exitTime < 1 && s->loop) {
            // In a looping state an exit time below 1 comes round each cycle. For 0.75, a step
            // from 2.5 waits for 2.75, while one from 2.75 waits for 3.75, unless the state was
            // only just entered there.
            threshold = std::floor(from) + t.exitTime;
            if (threshold < from || (threshold == from && !reached)) threshold += 1;
          } else if (threshold < from || (threshold == from && !reached)) {
            // Any other exit time comes once, and a step that starts at or beyond it no longer
            // takes the transition.
            continue;
          }
          // Reaching the exit time exactly is enough. That is why a later step starting at that
          // same point must not count it again.
          if (threshold > to) continue;
          at = threshold;
        }
        // The earliest due transition wins. The strict comparison leaves a tie to the one met
        // first, so any-state transitions beat the state's own, and then list order decides.
        if (at < bestAt) {
          best = &t;
          bestAt = at;
        }
      }
    }
    if (!best) {
      run.normalized = to;
      Pass(*s, from, to, run.entered);
      return;
    }
    run.normalized = bestAt;
    // Only events up to the point of leaving are fired; the rest of the step belongs to the
    // destination.
    Pass(*s, from, bestAt, run.entered);
    if (!unchanged()) return;
    // Deducts the time taken to get there: from 0.2 to 0.7 at a rate of 0.5 costs 1 second. The
    // max absorbs a rounding error below zero, and a rate of 0 skips the division.
    if (rate > 0) seconds = std::max(0.0, seconds - (bestAt - from) / rate);
    const Transition chosen = *best;
    // Spent before the next hop tests its conditions, so one firing does not drive two transitions
    // in a row.
    ConsumeTriggers(chosen);
    Begin(layers_[layer], layer, chosen);
  }
}

namespace {
// The state must have a clip. With a length of 4, a looping 2.25 gives 1 second and a whole number
// gives the clip's start, while a state that does not loop holds its last moment at 1 and beyond.
double ClipTime(const RuntimeAnimatorController::State& s, double normalized) {
  const double length = s.clip->length();
  if (!s.loop) return std::clamp(normalized, 0.0, 1.0) * length;
  return (normalized - std::floor(normalized)) * length;
}
}  // namespace

// Samples layers in ascending order and, within a layer, the current state before the one fading
// in, so later samples are applied over earlier ones.
void Animator::SamplePose() {
  GameObject* root = ownerObject();
  if (!root || IsNull(controller_)) return;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    const LayerRun& run = layers_[l];
    const float weight = l == 0 ? 1.0f : run.weight;
    if (const State* s = StateOf(l, run.state); s && s->clip) {
      s->clip->Sample(*root, static_cast<float>(ClipTime(*s, run.normalized)), weight);
    }
    if (const State* n = StateOf(l, run.next); n && n->clip && run.next >= 0) {
      // The incoming state's share grows with the fade: 0.1 s into a fade of 0.4 s on a layer of
      // weight 0.5 gives 0.125.
      const double fade = run.fadeDuration > 0 ? run.fadeElapsed / run.fadeDuration : 1.0;
      n->clip->Sample(*root, static_cast<float>(ClipTime(*n, run.nextNormalized)),
                      weight * static_cast<float>(fade));
    }
  }
}

// Steps the layers first and samples the pose once at the end, so the pose reflects this frame's
// transitions. If an event replaces the controller, the remaining layers are not stepped with the
// old one.
void Animator::Advance(double seconds) {
  if (IsNull(controller_)) return;
  if (layers_.size() != controller_->layers().size()) StartDefaultStates();
  const auto controller = controller_;
  const double scaled = seconds * speed_;
  for (int l = 0; l < static_cast<int>(controller->layers().size()); ++l) {
    if (IsDestroyed() || controller_ != controller) return;
    AdvanceLayer(l, scaled);
  }
  if (!IsDestroyed()) SamplePose();
}

void Animator::Update() {
  Advance(Time::deltaTime());
}

int Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs, which is all scripts need of it.
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned gives names beyond ASCII the same hash whether or not char is
  // signed. The result may be negative, so use it for equality only.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Enabling again resumes the running states; they start over only when the layer count does not
// fit the controller.
void Animator::OnEnable() {
  if (!IsNull(controller_) && layers_.size() != controller_->layers().size()) StartDefaultStates();
}

void Animator::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("speed", speed_);
  constexpr const char* KEY = "runtimeAnimatorController";
  if (fields.reading() && fields.Has(KEY)) {
    const auto& value = fields.values()[KEY];
    // A controller written in place, rather than a reference to one.
    if (value.is_object() && !value.contains("asset") && !value.contains("ref") && !value.contains("ext")) {
      // Errors are logged, and whatever FromJson returned is still set. The return below keeps the
      // object from also being read as a reference.
      std::string error;
      auto inline_ = RuntimeAnimatorController::FromJson(value, name(), &error);
      if (!error.empty()) {
        Debug::LogWarningf("{}: the Animator's controller: {}",
                           fields.context().source.empty() ? "document" : fields.context().source, error);
      }
      SetRuntimeAnimatorController(std::move(inline_));
      return;
    }
  }
  // Read into a local so that a new controller goes through the setter. The same controller is not
  // set again on reading, as that would reset its parameters and restart its states.
  std::shared_ptr<RuntimeAnimatorController> controller = controller_;
  fields(KEY, controller);
  if (fields.reading() && controller != controller_) SetRuntimeAnimatorController(std::move(controller));
}

}  // namespace engine
