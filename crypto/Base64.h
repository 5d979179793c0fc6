// Standard Base64 (RFC 4648 alphabet, "=" padding): the text form of script assets, request bodies,
// patch-list signatures and their keys.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils {

class Base64 {
 public:
  // Base64 text of `bytes`, padded with "=" to a multiple of four characters.
  static std::string Encode(std::span<const uint8_t> bytes);
  static std::string Encode(std::string_view bytes);

  // Decodes `text`, skipping ASCII white space (texts stored in files often end with a newline).
  // Throws std::runtime_error for a character outside the alphabet, misplaced or missing padding, or
  // stray bits before the padding: only what an encoder produces is read.
  static std::vector<uint8_t> Decode(std::string_view text);
};

}  // namespace MyUtils
