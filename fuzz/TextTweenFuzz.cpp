// Feeds arbitrary start and end texts to the typing tween, as translations and server texts reach it:
// every intermediate text is built without a read out of bounds, and a tween typed from an empty text
// only ever shows prefixes of the end text, all of it once every character is revealed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/tween/TextTween.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool richText = (data[0] & 1) != 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // The start text runs up to the first NUL, the end text is the rest.
  const size_t cut = rest.find('\0');
  const std::string from = cut == std::string::npos ? std::string() : rest.substr(0, cut);
  const std::string to = cut == std::string::npos ? rest : rest.substr(cut + 1);
  for (const std::string& start : {from, std::string()}) {
    engine::TextTween tween(
        nullptr, [](const std::string&) {}, start, to, 1, richText);
    const int count = tween.revealCount();
    for (int revealed = 0; revealed <= count + 1; ++revealed) {
      const std::string shown = tween.TextAt(revealed);
      if (start.empty() && to.compare(0, shown.size(), shown) != 0) std::abort();
    }
    if (start.empty() && tween.TextAt(count) != to) std::abort();
  }
  return 0;
}
