// AnimatorAdapter: controllers by name.
#include "binding/adapters/AnimatorAdapter.h"

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "binding/adapters/Checked.h"
#include "engine/media/RuntimeAnimatorController.h"

namespace Morvel {

void AnimatorAdapter::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  // A bound "hero" loads "animations/hero.controller". The load runs before Target is checked, so
  // a missing target is only reported afterwards.
  auto controller = MyUtils::AssetManager::LoadAsset<engine::RuntimeAnimatorController>(
      fmt::format(fmt::runtime(PATH_FORMAT), *v), false);
  Checked(Target, "Target").SetRuntimeAnimatorController(controller);
}

}  // namespace Morvel
