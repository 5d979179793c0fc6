// AnimationAdapter: state by name.
#include "binding/adapters/AnimationAdapter.h"

#include "binding/adapters/Checked.h"

namespace Morvel {

void AnimationAdapter::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  Checked(Target, "Target").Play(*v, 0, 0);
}

}  // namespace Morvel
