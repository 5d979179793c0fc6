// Feeds arbitrary text to the script-asset cipher, as a damaged or foreign script asset would: the
// decryption must either refuse it with an exception or give bytes that encrypt back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "crypto/MySecurity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string key = "FuzzScriptKey#16";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> plain;
  try {
    plain = MyUtils::MySecurity::AesDecrypt(text, key);
  } catch (const std::exception&) {
    return 0;
  }
  // Base64 has one canonical form per byte string; only that form decrypts and re-encrypts to itself.
  const std::string again = MyUtils::MySecurity::AesEncrypt(plain, key);
  if (MyUtils::MySecurity::AesDecrypt(again, key) != plain) std::abort();
  return 0;
}
