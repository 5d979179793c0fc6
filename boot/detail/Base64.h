// Standard Base64 (RFC 4648 alphabet, "=" padding), shared by the script cipher and the body cipher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils::detail {

// Base64 text of `bytes`, padded with "=" to a multiple of four characters.
std::string Base64Encode(const uint8_t* bytes, size_t size);

// Decodes `text`, skipping ASCII white space (texts stored in files often end with a newline).
// Throws std::runtime_error for a character outside the alphabet, misplaced or missing padding.
std::vector<uint8_t> Base64Decode(std::string_view text);

}  // namespace MyUtils::detail
