// Independent body cipher for the test servers (see BodyCipher.h).
#include "tests/support/BodyCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace testsupport {

namespace {

// Run serves both directions: ServerEncrypt pads before calling it and ServerDecrypt strips zeros
// afterwards. It gives nothing unless the key is 16 bytes and the input is whole blocks.
std::optional<std::string> Run(bool encrypt, const std::string& input, const std::string& key) {
  if (key.size() != 16 || input.size() % 16 != 0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  auto k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, k, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // OpenSSL pads by default, which would add a block when encrypting and reject zero-padded text
  // when decrypting.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // The spare block is room for the cipher's output; the resize below cuts it to the bytes really
  // written.
  std::string out(input.size() + 16, '\0');
  int len = 0;
  int tail = 0;
  auto o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1)
    return std::nullopt;
  if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

}  // namespace

std::optional<std::string> ServerEncrypt(const std::string& plain, const std::string& key) {
  if (plain.empty()) return std::nullopt;
  std::string padded = plain;
  // The length is rounded up to whole blocks: 20 bytes become 32, and 16 stay 16.
  padded.resize((plain.size() + 15) / 16 * 16, '\0');
  auto cipher = Run(true, padded, key);
  if (!cipher) return std::nullopt;
  // The extra byte holds the terminator that EVP_EncodeBlock writes but does not count. For 32
  // cipher bytes the buffer is 45 and the final text 44.
  std::string b64(4 * ((cipher->size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                          reinterpret_cast<const unsigned char*>(cipher->data()),
                          static_cast<int>(cipher->size()));
  b64.resize(static_cast<size_t>(n));
  return b64;
}

std::optional<std::string> ServerDecrypt(const std::string& base64, const std::string& key) {
  if (base64.empty() || base64.size() % 4 != 0) return std::nullopt;
  std::string raw(base64.size() / 4 * 3, '\0');
  int n =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                      reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the "=" padding as zero bytes.
  size_t pad = base64.ends_with("==") ? 2 : base64.ends_with("=") ? 1 : 0;
  // For 24 characters ending in "==", 18 decoded bytes less 2 leave one 16-byte block.
  raw.resize(static_cast<size_t>(n) - pad);
  auto plain = Run(false, raw, key);
  if (!plain) return std::nullopt;
  // Zeros that belonged to the original text are lost too, so a text of only zero bytes comes back
  // empty.
  while (!plain->empty() && plain->back() == '\0')
    plain->pop_back();
  return plain;
}

}  // namespace testsupport
