// Feeds arbitrary bytes as a scene document to the builder with every UI, media and widget component
// type registered, as a damaged or hostile bundle would reach them: each component's field reader
// takes whatever the document holds, a frame runs (layout, meshes, effects), and everything is
// destroyed, without a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/DocumentAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/media/MediaComponents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "widgets/I18nText.h"
#include "widgets/MyGradient.h"
#include "widgets/WidgetComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    engine::MainThread::Adopt();
    engine::Debug::SetTerminalSink(false);
    engine::RegisterUiComponents();
    engine::RegisterTextComponents();
    engine::RegisterMediaComponents();
    RegisterWidgetComponents();
    MyUtils::MyGradient::RegisterType();
    I18nText::RegisterType();
    return true;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::SceneManager::LoadSceneFromAsset(engine::SceneAsset(document), "Fuzz");
  engine::Engine::RunFrame();
  engine::Engine::DestroyAll();
  return 0;
}
