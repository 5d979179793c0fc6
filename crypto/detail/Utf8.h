// Repair of decrypted text into well-formed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace MyUtils::detail {

// Well-formed UTF-8 of `text`: every bad sequence (stray continuation byte, overlong form, surrogate,
// truncated sequence) becomes U+FFFD, one per bad byte, as a UTF-8 text decoder reads it.
std::string SanitizeUtf8(std::string_view text);

}  // namespace MyUtils::detail
