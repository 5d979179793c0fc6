// Feeds arbitrary bytes to the patch-list reader, as a patch server could: reading must either refuse
// the text with PatchFormatError or give a list that the writer writes back into text the reader reads
// as the same list, byte for byte on a second round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/Patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MyUtils::Patch first;
  try {
    first = MyUtils::Patch::FromJson(text);
  } catch (const MyUtils::PatchFormatError&) {
    return 0;
  }
  // Names with bad UTF-8 come back with U+FFFD, so the first written form is the reference.
  for (bool mark : {false, true}) {
    const std::string written = first.ToJson(mark);
    const MyUtils::Patch second = MyUtils::Patch::FromJson(written);
    if (second.ToJson(mark) != written) std::abort();
  }
  return 0;
}
