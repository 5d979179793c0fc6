// AES-128-ECB with PKCS#7 padding, carried as Base64 text.
#include "crypto/MySecurity.h"

#include <span>
#include <stdexcept>

#include "crypto/Base64.h"
#include "crypto/detail/Aes128.h"

namespace MyUtils {

namespace {

// Turns bytes into Base64 text of padded ECB blocks and back. Both encrypting overloads reduce
// their input to a span and share one helper; decryption runs the other way, decoding first and
// deciphering after. Both paths check the key length before the cipher runs, and failures are
// thrown.
std::span<const uint8_t> KeyBytes(const std::string& key) {
  if (key.size() != detail::AES_BLOCK) {
    throw std::runtime_error("script key must be 16 bytes of UTF-8 (AES-128), got " +
                             std::to_string(key.size()) + " bytes; set a 16-character key");
  }
  return {reinterpret_cast<const uint8_t*>(key.data()), key.size()};
}

std::string Encrypt(std::span<const uint8_t> plain, const std::string& key) {
  // Encryption pads and so cannot fail a padding check: the result is always there.
  return Base64::Encode(*detail::Aes128(detail::AesMode::EcbPkcs7, true, KeyBytes(key), {}, plain));
}

}  // namespace

std::string MySecurity::AesEncrypt(const std::vector<uint8_t>& toEncryptArray, const std::string& key) {
  return Encrypt(toEncryptArray, key);
}

std::string MySecurity::AesEncrypt(std::string_view toEncryptArray, const std::string& key) {
  return Encrypt({reinterpret_cast<const uint8_t*>(toEncryptArray.data()), toEncryptArray.size()}, key);
}

std::vector<uint8_t> MySecurity::AesDecrypt(const std::string& str, const std::string& key) {
  const std::span<const uint8_t> keyBytes = KeyBytes(key);
  const std::vector<uint8_t> cipher = Base64::Decode(str);
  // Padding adds 1 to 16 bytes, so even an empty plain text encrypts to one block and empty
  // ciphertext is refused; 20 bytes leave 20 % 16 = 4 and are refused too. Aes128 tests for whole
  // blocks only in CBC mode, so ECB relies on this check.
  if (cipher.empty() || cipher.size() % detail::AES_BLOCK != 0) {
    throw std::runtime_error("cannot decrypt script text: " + std::to_string(cipher.size()) +
                             " bytes of ciphertext is not a whole number of 16-byte blocks");
  }
  auto plain = detail::Aes128(detail::AesMode::EcbPkcs7, false, keyBytes, {}, cipher);
  if (!plain) {
    throw std::runtime_error(
        "cannot decrypt script text: its PKCS#7 padding does not check (wrong key or damaged text)");
  }
  return std::move(*plain);
}

}  // namespace MyUtils
