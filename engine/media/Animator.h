// Runs an animator controller on its object: per layer one current state whose normalized time
// advances with game time (in the every-frame phase), transitions taken when their conditions hold
// and their exit time is reached, clips sampled onto the object tree (later layers over earlier
// ones by their weight, a cross-fade between the states of a transition) and the clips' events
// called by name on the object's components at their clip times. Keeps the parameters scripts set.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/media/RuntimeAnimatorController.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  std::string fullPath;  // "<layer name>.<state name>"
  int shortNameHash = 0;
  int fullPathHash = 0;
  double length = 0;
  double normalizedTime =
      0;  // cycles since the state started (1.0 = one full cycle); held at 1 when not looping
  double speed = 1;
  bool loop = false;
  // The state's name or its full path.
  bool IsName(const std::string& stateName) const { return stateName == name || stateName == fullPath; }
};

class Animator : public Behaviour {
 public:
  const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
  // A new controller starts every layer's default state and resets the parameters to its defaults.
  void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  // Starts `stateName` at `normalizedTime` on `layer` (-1: the first layer that has the state),
  // ending any transition there; an unknown state is logged and ignored.
  void Play(const std::string& stateName, int layer = -1, double normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  // The destination of the layer's transition; an empty info when none runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  bool hasState(const std::string& stateName) const;
  bool HasState(int layer, int stateHash) const;

  int layerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(const std::string& layerName) const;
  float GetLayerWeight(int layer) const;
  // The first layer's weight stays 1.
  void SetLayerWeight(int layer, float weight);

  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  // Reads and clears a trigger (what a transition does when it fires).
  bool ConsumeTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;

  // Moves every layer on by `seconds` of game time at the animator's speed, takes transitions,
  // samples the clips and calls their events. Update does this with the frame's game time.
  void Advance(double seconds);

  // The hash scripts compare state infos with.
  static int StringToHash(const std::string& name);

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct LayerRun {
    int state = -1;
    double normalized = 0;
    bool entered = true;  // events at the state's very start are still to fire
    int next = -1;        // destination of a running transition
    double nextNormalized = 0;
    bool nextEntered = true;
    double fadeElapsed = 0, fadeDuration = 0;
    float weight = 1;
  };
  using Transition = RuntimeAnimatorController::Transition;
  using State = RuntimeAnimatorController::State;

  void Reset();
  void StartDefaultStates();
  const State* StateOf(int layer, int index) const;
  AnimatorStateInfo InfoOf(int layer, int index, double normalized) const;
  void AdvanceLayer(int layer, double seconds);
  // Moves a state's normalized time from `from` to `to`, calling the events passed on the way.
  void Pass(const State& state, double from, double to, bool& entered);
  bool ConditionsHold(const Transition& transition) const;
  void ConsumeTriggers(const Transition& transition);
  void Begin(LayerRun& run, int layer, const Transition& transition);
  void SamplePose();

  std::shared_ptr<RuntimeAnimatorController> controller_;
  float speed_ = 1;
  std::vector<LayerRun> layers_;
  std::map<std::string, bool> triggers_, bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
