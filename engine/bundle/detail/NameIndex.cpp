// Case folding and hashing eight bytes at a time: a byte is upper case when its low seven bits lie in
// 'A'..'Z' and its high bit is clear; folding sets bit 5 of exactly those bytes. Bytes of UTF-8
// sequences have the high bit set and are left as they are, as the names are stored.
#include "engine/bundle/detail/NameIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

namespace engine::detail {
namespace {

constexpr uint64_t ONES = 0x0101010101010101ull;
constexpr uint64_t HIGH = ONES * 0x80;

// `word` with its ASCII capitals made small; `upper` collects where capitals were.
inline uint64_t FoldCase(uint64_t word, uint64_t& upper) {
  const uint64_t low7 = word & ~HIGH;
  // Per byte these sums stay below 0x100, so no carry crosses into the next byte.
  const uint64_t atLeastA = low7 + ONES * (0x80 - 'A');
  const uint64_t pastZ = low7 + ONES * (0x7F - 'Z');
  const uint64_t capitals = atLeastA & ~pastZ & ~word & HIGH;
  upper |= capitals;
  return word | (capitals >> 2);
}

inline uint64_t Mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

uint64_t Load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

uint64_t Load32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// The last `left` (1 to 7) bytes of `name` in the low bytes of a word, the rest zero.
uint64_t Tail(std::string_view name, size_t left) {
  const char* end = name.data() + name.size();
  if (name.size() >= 8) return Load64(end - 8) >> (64 - 8 * left);
  const char* p = end - left;
  if (left >= 4) {
    // Two loads that overlap in the middle; the bytes they share are equal, so OR keeps them.
    return Load32(p) | (Load32(end - 4) << (8 * (left - 4)));
  }
  const auto byte = [](char c) { return static_cast<uint64_t>(static_cast<unsigned char>(c)); };
  return byte(p[0]) | (byte(p[left / 2]) << (8 * (left / 2))) | (byte(p[left - 1]) << (8 * (left - 1)));
}

// Hash of `name` folded to lower case; `hadCapitals` tells whether folding changed anything.
inline uint64_t FoldedHash(std::string_view name, bool& hadCapitals) {
  uint64_t upper = 0;
  uint64_t h = 0xC2B2AE3D27D4EB4Full ^ name.size();
  const char* p = name.data();
  size_t left = name.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = Mix(h, FoldCase(word, upper));
  }
  if (left > 0) {
    // The last bytes are read with loads no narrower than the stores that wrote them: assembling them
    // byte by byte in memory would stall the word load behind those stores.
    h = Mix(h, FoldCase(Tail(name, left), upper));
  }
  hadCapitals = upper != 0;
  return h ^ (h >> 32);
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `a` and `b` (both `size` bytes) are equal; compared a word at a time, as the names are short.
bool SameBytes(const char* a, const char* b, size_t size) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    if (Load64(a + i) != Load64(b + i)) return false;
  }
  if (i == size) return true;
  const std::string_view tailA(a, size), tailB(b, size);
  return Tail(tailA, size - i) == Tail(tailB, size - i);
}

bool EqualsFolded(std::string_view name, const std::string& lower) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (LowerAscii(name[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

void NameIndex::Build(const std::vector<BundleEntry>& entries) {
  Clear();
  std::map<std::string, std::vector<uint32_t>> byName;
  std::vector<std::string> order;  // names in order of first appearance
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string lower = entries[i].name;
    for (char& c : lower)
      c = LowerAscii(c);
    auto [it, fresh] = byName.try_emplace(lower);
    if (fresh) order.push_back(lower);
    it->second.push_back(static_cast<uint32_t>(i));
  }
  names_.reserve(order.size());
  rows_.reserve(entries.size());
  for (std::string& lower : order) {
    const std::vector<uint32_t>& rows = byName[lower];
    Name name;
    bool unused = false;
    name.hash = FoldedHash(lower, unused);
    name.first = static_cast<uint32_t>(rows_.size());
    name.count = static_cast<uint32_t>(rows.size());
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    name.lower = std::move(lower);
    names_.push_back(std::move(name));
  }
  // At most half full, so a miss ends after a short probe.
  const size_t size = std::bit_ceil(std::max<size_t>(8, names_.size() * 2));
  slots_.assign(size, 0);
  mask_ = size - 1;
  for (size_t id = 0; id < names_.size(); ++id) {
    uint64_t slot = names_[id].hash & mask_;
    while (slots_[slot] != 0)
      slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<uint32_t>(id + 1);
  }
}

std::span<const uint32_t> NameIndex::Find(std::string_view name) const {
  if (slots_.empty()) return {};
  bool hadCapitals = false;
  const uint64_t hash = FoldedHash(name, hadCapitals);
  for (uint64_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
    const uint32_t id = slots_[slot];
    if (id == 0) return {};
    const Name& candidate = names_[id - 1];
    if (candidate.hash != hash || candidate.lower.size() != name.size()) continue;
    const bool same = hadCapitals ? EqualsFolded(name, candidate.lower)
                                  : SameBytes(name.data(), candidate.lower.data(), name.size());
    if (same) return std::span<const uint32_t>(rows_).subspan(candidate.first, candidate.count);
  }
}

void NameIndex::Clear() {
  names_.clear();
  rows_.clear();
  slots_.clear();
  mask_ = 0;
}

}  // namespace engine::detail
