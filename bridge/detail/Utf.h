// UTF-8 and UTF-16 conversions for the JNI boundary (the JVM's strings are UTF-16; modified UTF-8 would
// mangle U+0000 and characters outside the basic plane) and for the char encoder.
#pragma once

#include <string>
#include <string_view>

namespace Trelvo::Cross::detail {

// Invalid UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// One UTF-16 code unit as UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf16UnitToUtf8(char16_t unit);

}  // namespace Trelvo::Cross::detail
