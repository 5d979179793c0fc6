// Feeds arbitrary bytes to the scene and template builders, as a damaged or hostile bundle would: a
// document is either refused (logged) or built into objects, then a frame runs and every object is
// destroyed, without a crash, a leak of live objects or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/DocumentAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    engine::MainThread::Adopt();
    engine::Debug::SetTerminalSink(false);
    return true;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::SceneManager::LoadSceneFromAsset(engine::SceneAsset(document), "Fuzz");
  engine::Instantiate(engine::ObjectTemplate(document));
  engine::Engine::RunFrame();
  engine::Engine::DestroyAll();
  return 0;
}
