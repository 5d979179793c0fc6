// Feeds arbitrary bytes to the scene and template builders, as a damaged or hostile bundle would: a
// document is either refused (logged) or built into objects, then a frame runs and every object is
// destroyed, without a crash or a read out of bounds. Built twice: with the core component types
// only, and with SHELL_FUZZ_ALL_COMPONENTS every UI, media and widget type as well, so each
// component's field reader takes whatever the document holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSetup.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"

#ifdef SHELL_FUZZ_ALL_COMPONENTS
#include "engine/imgui/ImguiComponents.h"
#include "engine/media/AnimationAssets.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/RendererComponents.h"
#include "engine/ui/ControlComponents.h"
#include "engine/ui/FormComponents.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenComponents.h"
#include "engine/ui/UiComponents.h"
#include "widgets/I18nText.h"
#include "widgets/MyGradient.h"
#include "widgets/WidgetComponents.h"

namespace {
bool RegisterAllComponents() {
  engine::RegisterUiComponents();
  engine::RegisterTextComponents();
  engine::RegisterControlComponents();
  engine::RegisterTweenComponents();
  engine::RegisterFormComponents();
  engine::RegisterMediaComponents();
  engine::RegisterRendererComponents();
  engine::RegisterImguiComponents();
  engine::RegisterAnimationTypes();
  RegisterWidgetComponents();
  MyUtils::MyGradient::RegisterType();
  I18nText::RegisterType();
  return true;
}
}  // namespace
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareFuzzing();
#ifdef SHELL_FUZZ_ALL_COMPONENTS
  static const bool registered = RegisterAllComponents();
  (void)registered;
#endif
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::SceneManager::LoadSceneFromAsset(engine::SceneAsset(document), "Fuzz");
  engine::Instantiate(engine::ObjectTemplate(document));
  engine::Engine::RunFrame();
  engine::Engine::DestroyAll();
  return 0;
}
