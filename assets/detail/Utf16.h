// UTF-8 to UTF-16 code units, the unit in which bundle names are hashed and patch lists are escaped.
#pragma once

#include <string>
#include <string_view>

namespace MyUtils::detail {

// Invalid UTF-8 (stray continuation bytes, overlong forms, surrogates, truncated sequences) becomes
// U+FFFD, one per bad byte run, so a damaged name still hashes and escapes deterministically.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace MyUtils::detail
