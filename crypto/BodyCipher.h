// The cipher of the bodies of game-server requests and their responses: AES-128-CBC with the key's
// 16 UTF-8 bytes also as the IV, zero padding (none for a text that fills whole blocks), carried as
// Base64 text. The servers expect exactly this form, so none of it may change.
#pragma once

#include <optional>
#include <string>

namespace MyUtils {

class BodyCipher {
 public:
  // Base64 text of the ciphertext of `str`. None for an empty or missing `str`; any failure (a key
  // that is not 16 bytes) is written to standard output and gives none.
  static std::optional<std::string> AesEncrypt(const std::optional<std::string>& str, const std::string& key);
  // Inverse of AesEncrypt: trailing zero bytes are dropped, the rest read as UTF-8 (bad sequences
  // become U+FFFD). None for an empty or missing `str` and, after a message on standard output, on failure.
  static std::optional<std::string> AesDecrypt(const std::optional<std::string>& str, const std::string& key);
};

}  // namespace MyUtils
