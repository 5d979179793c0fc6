// The game servers' body cipher, written independently of the client's for the test servers:
// AES-128-CBC with the key as initialisation vector, zero padding (none at a multiple of 16),
// standard Base64. Servers in tests use it to read and answer encrypted bodies, so a fault in the
// client's cipher shows up as a mismatch instead of cancelling out.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Base64 of the ciphertext of `plain`; nothing for an empty text or a key that is not 16 bytes.
std::optional<std::string> ServerEncrypt(const std::string& plain, const std::string& key);
// The plain bytes with every trailing zero byte dropped; nothing when `base64` does not decode or
// decrypt (bad Base64, a length that is not a multiple of 16, a key that is not 16 bytes).
std::optional<std::string> ServerDecrypt(const std::string& base64, const std::string& key);

}  // namespace testsupport
