// AES-128 through EVP, which uses the processor's AES instructions where there are some.
#include "crypto/detail/Aes128.h"

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>

namespace MyUtils::detail {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::optional<std::vector<uint8_t>> Aes128(AesMode mode, bool encrypt, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, std::span<const uint8_t> data) {
  const bool ecb = mode == AesMode::EcbPkcs7;
  const char* name = ecb ? "AES-128-ECB" : "AES-128-CBC";
  if (key.size() != AES_BLOCK || iv.size() != (ecb ? 0 : AES_BLOCK)) {
    throw std::runtime_error(std::string(name) + " needs a 16-byte key" + (ecb ? "" : " and IV"));
  }
  if (!ecb && data.size() % AES_BLOCK != 0) {
    throw std::runtime_error("ciphertext of " + std::to_string(data.size()) +
                             " bytes is not a whole number of 16-byte blocks");
  }
  // EVP counts in int; leave room for the padding block it may add.
  if (data.size() > static_cast<size_t>(INT_MAX) - AES_BLOCK) {
    throw std::runtime_error(std::string(name) + " input of " + std::to_string(data.size()) +
                             " bytes is too large");
  }
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("out of memory creating a cipher context");
  const EVP_CIPHER* cipher = ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), ecb ? nullptr : iv.data(), encrypt ? 1 : 0) !=
          1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), ecb ? 1 : 0) != 1) {
    throw std::runtime_error(std::string("cannot initialise ") + name);
  }
  std::vector<uint8_t> out(data.size() + AES_BLOCK);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
    throw std::runtime_error(std::string(name) + " failed on the input");
  }
  int total = written;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1) {
    // Only a padded decryption can fail here, and only because the last block does not end in
    // valid padding.
    if (ecb && !encrypt) return std::nullopt;
    throw std::runtime_error(std::string(name) + " failed to finish");
  }
  total += written;
  out.resize(static_cast<size_t>(total));
  return out;
}

}  // namespace MyUtils::detail
