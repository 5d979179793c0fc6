// AES-128-ECB with PKCS#7 padding over the cipher library's EVP interface.
#include "boot/MySecurity.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "boot/detail/Base64.h"

namespace MyUtils {

namespace {

// Turns script text into Base64 ciphertext and back under a 16-byte key. Both AesEncrypt overloads
// pass their bytes through Run and then encode the result; AesDecrypt decodes first and then uses
// the same Run in the other direction. Bad keys, malformed text and cipher failures all surface as
// std::runtime_error. The value serves as both key length and AES block length.
constexpr size_t KEY_SIZE = 16;

void CheckKey(const std::string& key) {
  if (key.size() != KEY_SIZE) {
    throw std::runtime_error("script key must be 16 bytes of UTF-8 (AES-128), got " +
                             std::to_string(key.size()) + " bytes; set a 16-character key");
  }
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("out of memory creating a cipher context");
  return ctx;
}

std::vector<uint8_t> Run(bool encrypt, const uint8_t* data, size_t size, const std::string& key) {
  CheckKey(key);
  CipherContext ctx = NewContext();
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  // ECB takes no initialisation vector, hence the null argument. Padding is on by default in EVP,
  // so the final call adds or checks it.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1) {
    throw std::runtime_error("cannot initialise AES-128-ECB");
  }
  // Padding adds 1 to 16 bytes, so one spare block is enough: 5 bytes become 16, and 16 become 32.
  std::vector<uint8_t> out(size + KEY_SIZE);
  int written = 0;
  int total = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1) {
    throw std::runtime_error("AES-128-ECB failed on the input");
  }
  total = written;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1) {
    throw std::runtime_error(
        "cannot decrypt script text: its PKCS#7 padding does not check (wrong key or damaged text)");
  }
  // Only now is the true length known, as decryption drops the padding; the resize cuts the unused
  // tail.
  total += written;
  out.resize(static_cast<size_t>(total));
  return out;
}

}  // namespace

std::string MySecurity::AesEncrypt(const std::vector<uint8_t>& toEncryptArray, const std::string& key) {
  std::vector<uint8_t> cipher = Run(true, toEncryptArray.data(), toEncryptArray.size(), key);
  return detail::Base64Encode(cipher.data(), cipher.size());
}

std::string MySecurity::AesEncrypt(std::string_view toEncryptArray, const std::string& key) {
  std::vector<uint8_t> cipher =
      Run(true, reinterpret_cast<const uint8_t*>(toEncryptArray.data()), toEncryptArray.size(), key);
  return detail::Base64Encode(cipher.data(), cipher.size());
}

std::vector<uint8_t> MySecurity::AesDecrypt(const std::string& str, const std::string& key) {
  // Run checks the key again, but testing it here reports a bad key ahead of any Base64 error.
  CheckKey(key);
  std::vector<uint8_t> cipher = detail::Base64Decode(str);
  // Even empty text encrypts to one full block, so zero bytes can't be valid ciphertext.
  if (cipher.empty() || cipher.size() % KEY_SIZE != 0) {
    throw std::runtime_error("cannot decrypt script text: " + std::to_string(cipher.size()) +
                             " bytes of ciphertext is not a whole number of 16-byte blocks");
  }
  return Run(false, cipher.data(), cipher.size(), key);
}

}  // namespace MyUtils
