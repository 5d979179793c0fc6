// One-shot AES-128 over the cipher library's EVP interface, shared by the script and body ciphers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace MyUtils::detail {

enum class AesMode {
  // Electronic codebook with PKCS#7 padding: script assets.
  EcbPkcs7,
  // Cipher block chaining over whole blocks, no padding of its own: request bodies.
  CbcUnpadded,
};

constexpr size_t AES_BLOCK = 16;

// The output of AES-128 in `mode` over `data`. `key` is 16 bytes; `iv` is 16 bytes for CBC and empty
// for ECB. None when decryption finds PKCS#7 padding that does not check (a wrong key or damaged
// data); throws std::runtime_error when the library fails, or for unpadded input that is not whole
// blocks.
std::optional<std::vector<uint8_t>> Aes128(AesMode mode, bool encrypt, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, std::span<const uint8_t> data);

}  // namespace MyUtils::detail
