// Lets a script skip the animation its object is playing: jumpAnim(name) jumps layer 0 to the end
// of `name` while that state is still running, and does nothing otherwise.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/media/Animator.h"

class AnmationJump : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "AnmationJump";
  std::string TypeName() const override { return TYPE_NAME; }

  void jumpAnim(const std::string& animName);

 protected:
  void Start() override;

 private:
  std::shared_ptr<engine::Animator> anim;
  engine::AnimatorStateInfo animatorInfo;
};
