// The body cipher over AES-128-CBC and Base64; failures become none, as script callers expect.
#include "crypto/BodyCipher.h"

#include <cstdint>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "crypto/Base64.h"
#include "crypto/Utf8.h"
#include "crypto/detail/Aes128.h"

namespace MyUtils {

namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// AES-128-CBC over whole blocks with the key doubling as the IV, as the game servers expect.
std::vector<uint8_t> Cbc(bool encrypt, std::span<const uint8_t> data, const std::string& key) {
  if (key.size() != detail::AES_BLOCK) {
    throw std::runtime_error("body key must be 16 bytes of UTF-8 (AES-128), got " +
                             std::to_string(key.size()) + " bytes");
  }
  // Unpadded CBC has no padding to check, so there is always a result.
  return *detail::Aes128(detail::AesMode::CbcUnpadded, encrypt, Bytes(key), Bytes(key), data);
}

}  // namespace

std::optional<std::string> BodyCipher::AesEncrypt(const std::optional<std::string>& str,
                                                  const std::string& key) {
  if (!str || str->empty()) return std::nullopt;
  try {
    std::string plain = *str;
    if (plain.size() % detail::AES_BLOCK != 0) {
      plain.append(detail::AES_BLOCK - plain.size() % detail::AES_BLOCK, '\0');
    }
    return Base64::Encode(Cbc(true, Bytes(plain), key));
  } catch (const std::exception& e) {
    std::cout << "AesEncrypt failed: " << e.what() << std::endl;
    return std::nullopt;
  }
}

std::optional<std::string> BodyCipher::AesDecrypt(const std::optional<std::string>& str,
                                                  const std::string& key) {
  if (!str || str->empty()) return std::nullopt;
  try {
    const std::vector<uint8_t> plain = Cbc(false, Base64::Decode(*str), key);
    size_t size = plain.size();
    while (size > 0 && plain[size - 1] == 0)
      --size;
    return detail::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(plain.data()), size));
  } catch (const std::exception& e) {
    std::cout << "AesDecrypt failed: " << e.what() << std::endl;
    return std::nullopt;
  }
}

}  // namespace MyUtils
