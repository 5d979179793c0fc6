// Base64 codec: written out rather than taken from the cipher library, whose block decoder neither
// rejects bad padding nor reports the true length of the decoded bytes.
#include "boot/detail/Base64.h"

#include <array>
#include <stdexcept>

namespace MyUtils::detail {

namespace {

// Converts bytes to padded Base64 and back, with this alphabet as the single source for both
// directions: the encoder indexes it, and the decoder uses a reverse table built from it at
// compile time. Decoding strips white space, checks the length, sets the padding aside and then
// gathers six bits per character, throwing on malformed text.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries left at -1 mark characters outside the alphabet, including '='.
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

std::string Base64Encode(const uint8_t* bytes, size_t size) {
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
  // The missing bytes count as zero bits: "M" (77) splits into 19 and 16, giving "TQ==".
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

std::vector<uint8_t> Base64Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) compact += c;
  }
  if (compact.size() % 4 != 0) {
    throw std::runtime_error("invalid Base64 text: its length (without white space) is " +
                             std::to_string(compact.size()) + ", not a multiple of 4");
  }
  size_t padding = 0;
  // At most two '=' are taken as padding; a third stays in the data and is rejected by the table
  // lookup.
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=')
    ++padding;
  std::vector<uint8_t> out;
  out.reserve(compact.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  const size_t dataLength = compact.size() - padding;
  for (size_t i = 0; i < dataLength; ++i) {
    // The cast matters where char is signed: bytes above 127 would otherwise give a negative
    // index.
    int8_t v = DECODE[static_cast<uint8_t>(compact[i])];
    if (v < 0) {
      throw std::runtime_error("invalid Base64 text: character " + std::to_string(i) +
                               " is not in the Base64 alphabet (A-Z, a-z, 0-9, '+', '/', '=' at the end)");
    }
    // Old bits may shift out of the top, since only the low `bits` are still needed. For "TQ==",
    // 19 and 16 make 1232 with 12 bits held; shifting right by 4 yields 77, "M", and leaves four
    // zero bits.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits of the last group must be zero, or the text was not made by an encoder.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    // "TR==" ends up here: its accumulator is 1233, whose low four bits are 1.
    throw std::runtime_error("invalid Base64 text: the last group has stray bits before its padding");
  }
  return out;
}

}  // namespace MyUtils::detail
