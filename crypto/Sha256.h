// SHA-256, the digest that names patched bundle files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace MyUtils {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  // The digest of `bytes`.
  static Digest Of(std::string_view bytes);
  // The digest of `bytes` as 64 lowercase hex digits.
  static std::string HexOf(std::string_view bytes);
  // 64 lowercase hex digits of a digest.
  static std::string Hex(const Digest& digest);
};

// SHA-256 of bytes that arrive in pieces, so a body can be hashed while it downloads.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void Update(std::string_view piece);
  // The digest of everything given so far; the stream starts again afterwards.
  Sha256::Digest Finish();
  // Bytes given since the stream (last) started.
  uint64_t size() const { return size_; }

 private:
  void* context_ = nullptr;  // EVP_MD_CTX*
  uint64_t size_ = 0;
};

}  // namespace MyUtils
