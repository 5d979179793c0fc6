// UTF-8 decoding with replacement characters for bad input.
#include "assets/detail/Utf16.h"

#include "crypto/Utf8.h"

namespace MyUtils::detail {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      // Code points past U+FFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
      // bits give 0xD83D and whose low ten bits give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace MyUtils::detail
