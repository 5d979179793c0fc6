// String hash, bundle offsets, placeholder replacement and the request-body cipher.
#include "assets/Common.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "assets/detail/Utf16.h"
#include "crypto/Base64.h"

namespace MyUtils {

int32_t Common::StringHash(std::u16string_view text) {
  uint32_t a = 5381;
  uint32_t b = 5381;
  for (size_t i = 0; i < text.size(); i += 2) {
    const char16_t c0 = text[i];
    if (c0 == 0) break;
    a = (a * 33u) ^ c0;
    if (i + 1 >= text.size()) break;
    const char16_t c1 = text[i + 1];
    if (c1 == 0) break;
    b = (b * 33u) ^ c1;
  }
  return static_cast<int32_t>(a + b * 1566083941u);
}

int Common::GetOffset(const std::string& bundleName) {
  const int32_t h = StringHash(detail::Utf8ToUtf16(bundleName));
  // The magnitude is taken unsigned: negating the most negative hash in 32 bits would leave it
  // negative and give a negative offset into the file.
  uint32_t x = h < 0 ? 0u - static_cast<uint32_t>(h) : static_cast<uint32_t>(h);
  while (x > 200) {
    // The halving goes through single precision on purpose: files already written were laid out
    // with this rounding, which for large values can round the half up.
    const float f = static_cast<float>(x >> 1);
    x = static_cast<uint32_t>(std::floor(f));
  }
  return static_cast<int>(x);
}

std::string Common::StrReplace(std::string str, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string placeholder = "#" + std::to_string(i) + "#";
    std::string out;
    size_t from = 0;
    for (size_t at = str.find(placeholder); at != std::string::npos; at = str.find(placeholder, from)) {
      out.append(str, from, at - from);
      out += args[i];
      from = at + placeholder.size();
    }
    out.append(str, from, std::string::npos);
    str = std::move(out);
  }
  return str;
}

namespace {

constexpr size_t BLOCK = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-CBC without padding of its own over whole blocks; the key doubles as the IV, as the game
// servers expect.
std::string CbcNoPadding(bool encrypt, std::string_view data, const std::string& key) {
  if (key.size() != BLOCK) {
    throw std::runtime_error("body key must be 16 bytes of UTF-8 (AES-128), got " +
                             std::to_string(key.size()) + " bytes");
  }
  if (data.size() % BLOCK != 0) {
    throw std::runtime_error("ciphertext of " + std::to_string(data.size()) +
                             " bytes is not a whole number of 16-byte blocks");
  }
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("out of memory creating a cipher context");
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, k, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    throw std::runtime_error("cannot initialise AES-128-CBC");
  }
  std::string out(data.size() + BLOCK, '\0');
  int written = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size())) != 1) {
    throw std::runtime_error("AES-128-CBC failed on the input");
  }
  int total = written;
  if (EVP_CipherFinal_ex(ctx.get(), o + total, &written) != 1) {
    throw std::runtime_error("AES-128-CBC failed to finish");
  }
  total += written;
  out.resize(static_cast<size_t>(total));
  return out;
}

}  // namespace

std::optional<std::string> Common::AesEncrypt(const std::optional<std::string>& str, const std::string& key) {
  if (!str || str->empty()) return std::nullopt;
  try {
    std::string plain = *str;
    if (plain.size() % BLOCK != 0) plain.append(BLOCK - plain.size() % BLOCK, '\0');
    const std::string cipher = CbcNoPadding(true, plain, key);
    return Base64::Encode(cipher);
  } catch (const std::exception& e) {
    std::cout << "AesEncrypt failed: " << e.what() << std::endl;
    return std::nullopt;
  }
}

std::optional<std::string> Common::AesDecrypt(const std::optional<std::string>& str, const std::string& key) {
  if (!str || str->empty()) return std::nullopt;
  try {
    const std::vector<uint8_t> cipher = Base64::Decode(*str);
    std::string plain = CbcNoPadding(
        false, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()), key);
    while (!plain.empty() && plain.back() == '\0')
      plain.pop_back();
    return detail::SanitizeUtf8(plain);
  } catch (const std::exception& e) {
    std::cout << "AesDecrypt failed: " << e.what() << std::endl;
    return std::nullopt;
  }
}

}  // namespace MyUtils
