// Shortening of long names for messages.
#include "engine/core/NameForLog.h"

#include <fmt/format.h>

namespace engine {

std::string NameForLog(std::string_view name) {
  if (name.size() <= NAME_FOR_LOG_BYTES) return std::string(name);
  size_t cut = NAME_FOR_LOG_BYTES;
  // Back off continuation bytes (10xxxxxx) so the kept part ends on a whole character.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return fmt::format("{}\u2026 ({} bytes)", name.substr(0, cut), name.size());
}

}  // namespace engine
