// Small utilities of the game: the string hash and per-bundle byte offset of the bundle file layout,
// numbered-placeholder replacement for scripts, and the cipher of request bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils {

class Common {
 public:
  // The two-accumulator hash of a sequence of UTF-16 code units, stopping at a unit of value 0.
  static int32_t StringHash(std::u16string_view text);

  // Where a bundle's data begins in its file (0 to 200): derived from the hash of the UTF-16 form of
  // the UTF-8 `bundleName`. The bytes before it are filler.
  static int GetOffset(const std::string& bundleName);

  // Replaces "#0#", "#1#", ... by args[0], args[1], ... in that order; text brought in by one
  // replacement is subject to the later ones.
  static std::string StrReplace(std::string str, const std::vector<std::string>& args);

  // The request-body cipher under the names scripts call it by (BodyCipher::AesEncrypt): AES-128-CBC,
  // the key's 16 UTF-8 bytes also as the IV, zero padding, Base64. None for an empty or missing `str`;
  // any failure is written to standard output and gives none.
  static std::optional<std::string> AesEncrypt(const std::optional<std::string>& str, const std::string& key);
  // Inverse of AesEncrypt (BodyCipher::AesDecrypt): trailing zero bytes are dropped, the rest read as UTF-8
  // (bad sequences become U+FFFD). None for an empty or missing `str` and, after a message on standard
  // output, on failure.
  static std::optional<std::string> AesDecrypt(const std::optional<std::string>& str, const std::string& key);
};

}  // namespace MyUtils
