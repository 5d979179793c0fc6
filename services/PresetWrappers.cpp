// Wrapper shapes that must exist in the build even where nothing else names them.
#include "services/PresetWrappers.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace Orlix::Adapter::Preset {

void AOTGeneration::UsedOnlyForAOTCodeGeneration() {
  EngineAction<int32_t> a([](int32_t) {});
  EngineAction<int64_t, int64_t> b([](int64_t, int64_t) {});
  EngineAction<std::string, std::string, nlohmann::ordered_json> c(
      [](std::string, std::string, nlohmann::ordered_json) {});
  (void)a;
  (void)b;
  (void)c;
}

}  // namespace Orlix::Adapter::Preset
