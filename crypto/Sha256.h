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
};

}  // namespace MyUtils
