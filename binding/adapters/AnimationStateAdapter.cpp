// AnimationStateAdapter: triggers by name.
#include "binding/adapters/AnimationStateAdapter.h"

#include "binding/adapters/Checked.h"
#include "engine/core/Errors.h"

namespace Morvel {

void AnimationStateAdapter::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  auto animator = Checked(Target, "Target").gameObject()->GetComponent<engine::Animator>();
  // Checked vouches only for Target. The animator is looked up afresh on its object and may be
  // absent, so it needs its own test before use.
  if (!animator)
    throw engine::InvalidOperationException("AnimationStateAdapter: no animator on " +
                                            Checked(Target, "Target").name());
  animator->SetTrigger(*v);
}

}  // namespace Morvel
