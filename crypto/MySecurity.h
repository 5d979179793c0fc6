// The cipher of script assets: AES-128 in ECB mode with PKCS#7 padding, carried as Base64 text.
// The content tools encrypt with it and the script loader decrypts with it, using the same key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils {

class MySecurity {
 public:
  // Base64 text of the AES-128-ECB/PKCS#7 ciphertext of `toEncryptArray`; `key` must be 16 bytes.
  // Throws std::runtime_error for a key of another length.
  static std::string AesEncrypt(const std::vector<uint8_t>& toEncryptArray, const std::string& key);
  static std::string AesEncrypt(std::string_view toEncryptArray, const std::string& key);

  // The plain bytes behind `str`. Throws std::runtime_error for text that is not Base64, ciphertext
  // that is not whole blocks, padding that does not check, or a key that is not 16 bytes.
  static std::vector<uint8_t> AesDecrypt(const std::string& str, const std::string& key);
};

}  // namespace MyUtils
