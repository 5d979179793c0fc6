// SHA-256 through the cipher library's one-shot digest.
#include "crypto/Sha256.h"

#include <new>
#include <stdexcept>

#include <openssl/evp.h>

namespace MyUtils {

// Hashes bytes with SHA-256, either in one call or piece by piece through a stream that owns a
// library context. The constructor starts the context, Update feeds it, and Finish reads the
// digest and starts it again, so one stream can hash several bodies in turn. Both routes give the
// same digest for the same bytes.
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
  return Hex(Of(bytes));
}

std::string Sha256::Hex(const Digest& digest) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * digest.size());
  for (uint8_t b : digest) {
    // The high half goes first: 0xAF splits into 10 and 15, written as "af".
    out.push_back(HEX[b >> 4]);
    out.push_back(HEX[b & 15]);
  }
  return out;
}

namespace {

void StartDigest(void* context) {
  if (EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed in the cipher library");
}

}  // namespace

Sha256Stream::Sha256Stream() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::bad_alloc();
  StartDigest(context_);
}

Sha256Stream::~Sha256Stream() {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
}

void Sha256Stream::Update(std::string_view piece) {
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), piece.data(), piece.size()) != 1)
    throw std::runtime_error("SHA-256 failed in the cipher library");
  // Counted only once the library has taken the piece, so a failed update leaves the size
  // unchanged.
  size_ += piece.size();
}

Sha256::Digest Sha256Stream::Finish() {
  Sha256::Digest digest{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest.data(), &len) != 1 ||
      len != digest.size())
    throw std::runtime_error("SHA-256 failed in the cipher library");
  // A finalised context must be initialised again before it can take more data.
  StartDigest(context_);
  size_ = 0;
  return digest;
}

}  // namespace MyUtils
