// Animation state playback without poses: a controller names its states (length, looping, the
// default one), the animator plays one state at a time with a normalized time that advances with the
// game clock, and keeps the parameters scripts set (triggers, bools, integers, floats).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class RuntimeAnimatorController : public Object {
 public:
  struct State {
    std::string name;
    double length = 1;  // seconds of one cycle
    bool loop = true;
  };
  RuntimeAnimatorController(std::string name, std::vector<State> states, std::string defaultState = {})
      : states_(std::move(states)), defaultState_(std::move(defaultState)) {
    SetName(std::move(name));
  }
  std::string TypeName() const override { return "RuntimeAnimatorController"; }
  const std::vector<State>& states() const { return states_; }
  // The named state, or the default (first) one for an empty name; null when there is none.
  const State* Find(const std::string& name) const;

 private:
  std::vector<State> states_;
  std::string defaultState_;
};

struct AnimatorStateInfo {
  std::string name;
  int shortNameHash = 0;
  double length = 0;
  double normalizedTime = 0;  // cycles since the state started (1.0 = one full cycle)
  bool loop = false;
  bool IsName(const std::string& stateName) const { return stateName == name; }
};

class Animator : public Behaviour {
 public:
  const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller_; }
  // A new controller starts its default state.
  void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  // Starts `stateName` at `normalizedTime`; an unknown state is logged and ignored.
  void Play(const std::string& stateName, int layer = -1, double normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool hasState(const std::string& stateName) const;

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

  // The hash scripts compare state infos with.
  static int StringToHash(const std::string& name);

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;

 private:
  double Elapsed() const;

  std::shared_ptr<RuntimeAnimatorController> controller_;
  float speed_ = 1;
  std::string state_;
  double stateStart_ = 0;  // game time at which normalized time 0 was
  double baseNormalized_ = 0;
  double speedChangedAt_ = 0;
  double elapsedBefore_ = 0;  // scaled seconds played before the last speed change
  std::map<std::string, bool> triggers_, bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
