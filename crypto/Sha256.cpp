// SHA-256 through the cipher library's one-shot digest.
#include "crypto/Sha256.h"

#include <stdexcept>

#include <openssl/evp.h>

namespace MyUtils {

Sha256::Digest Sha256::Of(std::string_view bytes) {
  Digest digest{};
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_sha256(), nullptr) != 1 ||
      len != digest.size()) {
    throw std::runtime_error("SHA-256 failed in the cipher library");
  }
  return digest;
}

std::string Sha256::HexOf(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  const Digest digest = Of(bytes);
  std::string out;
  out.reserve(2 * digest.size());
  for (uint8_t b : digest) {
    out.push_back(HEX[b >> 4]);
    out.push_back(HEX[b & 15]);
  }
  return out;
}

}  // namespace MyUtils
