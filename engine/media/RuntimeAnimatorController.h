// An animator controller: the state machine an Animator runs, shared by every animator that uses
// it and never changed by them. Layers (each with a weight) hold states (a clip or a plain length,
// a speed, a loop flag) and the transitions between them; parameters (triggers, bools, integers,
// floats) with their defaults are what the transitions' conditions test. Controllers are assets
// (".controller" content files, docs/animator-format.md) or built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/media/AnimationClip.h"

namespace engine {

class RuntimeAnimatorController : public Object {
 public:
  enum class ParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
  };

  enum class ConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
  struct Condition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
  };

  struct Transition {
    bool fromAnyState = false;
    std::string from;  // the source state (ignored from any state)
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source at which the transition may fire: below 1 in every cycle of a
    // looping state, from 1 on once.
    double exitTime = 1;
    double duration = 0;  // seconds of cross-fade; 0 switches at once
    double offset = 0;    // normalized time the destination starts at
  };

  struct State {
    std::string name;
    double length = 1;  // seconds of one cycle; the clip's length when there is a clip
    bool loop = true;
    double speed = 1;
    std::shared_ptr<AnimationClip> clip;
  };

  struct Layer {
    std::string name;
    float weight = 1;  // the first layer always plays at 1
    std::vector<State> states;
    std::string defaultState;  // the first state when empty
    std::vector<Transition> transitions;
  };

  // One layer, "Base Layer", of `states`, no transitions.
  RuntimeAnimatorController(std::string name, std::vector<State> states, std::string defaultState = {});
  RuntimeAnimatorController(std::string name, std::vector<Layer> layers, std::vector<Parameter> parameters);
  std::string TypeName() const override { return "RuntimeAnimatorController"; }

  const std::vector<Layer>& layers() const { return layers_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  const Parameter* FindParameter(const std::string& name) const;
  // The first layer's states.
  const std::vector<State>& states() const { return layers_.front().states; }
  // The named state of the first layer, or its default one for an empty name; null when none.
  const State* Find(const std::string& name) const { return Find(0, name); }
  const State* Find(int layer, const std::string& name) const;
  int IndexOf(int layer, const std::string& name) const;
  int DefaultStateOf(int layer) const;
  // Every clip its states play, each once.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

  // Reads the document form. Clips given by asset path are resolved through the scene manager's
  // asset resolver. Unreadable parts are reported in `error` (when given) and skipped; null only
  // when the document has no state at all.
  static std::shared_ptr<RuntimeAnimatorController> FromJson(const nlohmann::ordered_json& doc,
                                                             const std::string& name,
                                                             std::string* error = nullptr);

 private:
  void Settle();

  std::vector<Layer> layers_;
  std::vector<Parameter> parameters_;
};

}  // namespace engine
