// Base64 codec: written out rather than taken from the cipher library, whose block decoder neither
// rejects bad padding nor reports the true length of the decoded bytes.
#include "crypto/Base64.h"

#include <array>
#include <optional>
#include <stdexcept>

namespace MyUtils {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table)
    v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<uint8_t>(ALPHABET[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr auto DECODE = MakeDecodeTable();

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> data) {
  const uint8_t* bytes = data.data();
  const size_t size = data.size();
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += ALPHABET[(v >> 6) & 63];
    out += ALPHABET[v & 63];
  }
  if (size - i == 1) {
    uint32_t v = uint32_t{bytes[i]} << 16;
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += "==";
  } else if (size - i == 2) {
    uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8);
    out += ALPHABET[(v >> 18) & 63];
    out += ALPHABET[(v >> 12) & 63];
    out += ALPHABET[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

namespace {

[[noreturn]] void ThrowBadCharacter(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (DECODE[static_cast<uint8_t>(text[at])] >= 0 || text[at] == '='))
    ++at;
  if (at == text.size()) {
    throw std::runtime_error("invalid Base64 text: '=' padding may only end the text");
  }
  throw std::runtime_error("invalid Base64 text: character " + std::to_string(at) +
                           " is not in the Base64 alphabet (A-Z, a-z, 0-9, '+', '/', '=' at the end)");
}

// Decodes text without white space. None at the first character outside the alphabet (white space
// included); throws for a length or padding that no encoder produces.
std::optional<std::vector<uint8_t>> DecodeCompact(std::string_view s) {
  if (s.size() % 4 != 0) {
    throw std::runtime_error("invalid Base64 text: its length (without white space) is " +
                             std::to_string(s.size()) + ", not a multiple of 4");
  }
  if (s.empty()) return std::vector<uint8_t>{};
  size_t padding = 0;
  while (padding < 2 && s[s.size() - 1 - padding] == '=')
    ++padding;
  std::vector<uint8_t> out(s.size() / 4 * 3);
  const auto* in = reinterpret_cast<const uint8_t*>(s.data());
  const size_t fullQuads = s.size() / 4 - (padding ? 1 : 0);
  size_t o = 0;
  for (size_t q = 0; q < fullQuads; ++q, in += 4) {
    const int32_t a = DECODE[in[0]], b = DECODE[in[1]], c = DECODE[in[2]], d = DECODE[in[3]];
    if ((a | b | c | d) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    out[o++] = static_cast<uint8_t>(v >> 16);
    out[o++] = static_cast<uint8_t>(v >> 8);
    out[o++] = static_cast<uint8_t>(v);
  }
  if (padding) {
    const int32_t a = DECODE[in[0]], b = DECODE[in[1]], c = padding == 1 ? DECODE[in[2]] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    // Bits below the last whole byte must be zero, or the text was not made by an encoder.
    if ((padding == 2 && (v & 0xFFFF) != 0) || (padding == 1 && (v & 0xFF) != 0)) {
      throw std::runtime_error("invalid Base64 text: the last group has stray bits before its padding");
    }
    out[o++] = static_cast<uint8_t>(v >> 16);
    if (padding == 1) out[o++] = static_cast<uint8_t>(v >> 8);
  }
  out.resize(o);
  return out;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  return Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> Base64::Decode(std::string_view text) {
  // Texts rarely hold white space (a trailing newline at most): decode in place first, and strip it
  // only when the fast pass meets a character it cannot take.
  if (text.size() % 4 == 0) {
    if (auto out = DecodeCompact(text)) return std::move(*out);
  }
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) compact += c;
  }
  if (auto out = DecodeCompact(compact)) return std::move(*out);
  ThrowBadCharacter(compact);
}

}  // namespace MyUtils
