// String hash, bundle offsets and placeholder replacement; the request-body cipher is crypto/'s.
#include "assets/Common.h"

#include <cmath>

#include "assets/detail/Utf16.h"
#include "crypto/BodyCipher.h"

namespace MyUtils {

int32_t Common::StringHash(std::u16string_view text) {
  uint32_t a = 5381;
  uint32_t b = 5381;
  for (size_t i = 0; i < text.size(); i += 2) {
    const char16_t c0 = text[i];
    if (c0 == 0) break;
    a = (a * 33u) ^ c0;
    if (i + 1 >= text.size()) break;
    const char16_t c1 = text[i + 1];
    if (c1 == 0) break;
    b = (b * 33u) ^ c1;
  }
  return static_cast<int32_t>(a + b * 1566083941u);
}

int Common::GetOffset(const std::string& bundleName) {
  const int32_t h = StringHash(detail::Utf8ToUtf16(bundleName));
  // The magnitude is taken unsigned: negating the most negative hash in 32 bits would leave it
  // negative and give a negative offset into the file.
  uint32_t x = h < 0 ? 0u - static_cast<uint32_t>(h) : static_cast<uint32_t>(h);
  while (x > 200) {
    // The halving goes through single precision on purpose: files already written were laid out
    // with this rounding, which for large values can round the half up.
    const float f = static_cast<float>(x >> 1);
    x = static_cast<uint32_t>(std::floor(f));
  }
  return static_cast<int>(x);
}

std::string Common::StrReplace(std::string str, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string placeholder = "#" + std::to_string(i) + "#";
    std::string out;
    size_t from = 0;
    for (size_t at = str.find(placeholder); at != std::string::npos; at = str.find(placeholder, from)) {
      out.append(str, from, at - from);
      out += args[i];
      from = at + placeholder.size();
    }
    out.append(str, from, std::string::npos);
    str = std::move(out);
  }
  return str;
}

std::optional<std::string> Common::AesEncrypt(const std::optional<std::string>& str, const std::string& key) {
  return BodyCipher::AesEncrypt(str, key);
}

std::optional<std::string> Common::AesDecrypt(const std::optional<std::string>& str, const std::string& key) {
  return BodyCipher::AesDecrypt(str, key);
}

}  // namespace MyUtils
