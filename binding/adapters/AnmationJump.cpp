// AnmationJump: skipping to the end of a running state.
#include "binding/adapters/AnmationJump.h"

#include "engine/core/Errors.h"

void AnmationJump::Start() {
  anim = GetComponent<engine::Animator>();
}

void AnmationJump::jumpAnim(const std::string& animName) {
  // The animator is looked up in Start, so a call made before that throws as well.
  if (engine::IsNull(anim)) throw engine::InvalidOperationException("AnmationJump: no animator on " + name());
  animatorInfo = anim->GetCurrentAnimatorStateInfo(0);
  // A state at 0.4 jumps to 1; one already at 1 or beyond is left alone.
  if (animatorInfo.IsName(animName) && animatorInfo.normalizedTime < 1) anim->Play(animName, 0, 1);
}
