// Repair of decrypted text into well-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace MyUtils::detail {

// Well-formed UTF-8 of `text`: every bad sequence (stray continuation byte, overlong form, surrogate,
// truncated sequence) becomes U+FFFD, one per bad byte, as a UTF-8 text decoder reads it.
// Decodes the code point at `i` and advances `i` past it; U+FFFD for a bad sequence, consuming one
// byte, so a caller walking a text never stalls.
char32_t DecodeUtf8(std::string_view text, size_t& i);

std::string SanitizeUtf8(std::string_view text);

}  // namespace MyUtils::detail
