// Encoding and validation of bundle headers and indexes. Every length read from a file is checked
// against what the file can hold before it is used, so a damaged file can never steer a read.
#include "engine/bundle/BundleFormat.h"

#include <cstring>

#include <fmt/format.h>

namespace engine {

// Converts between bundle images and their header and index structures, and names the asset types.
// A reader calls ParseHeader first, which proves that the declared sizes fit in the region, and
// then passes that Header with exactly indexSize bytes to ParseIndex, which relies on those
// checks. Serialize goes the other way and lays out header, index and data at the same field
// positions, so a change to one side has to be made on the other. Numbers are little-endian
// whatever the host's byte order.
std::string_view AssetTypeName(AssetType type) {
  switch (type) {
    case AssetType::Text:
      return "text";
    case AssetType::Bytes:
      return "bytes";
    case AssetType::Json:
      return "json";
    case AssetType::Texture:
      return "texture";
    case AssetType::Audio:
      return "audio";
    case AssetType::ObjectTemplate:
      return "template";
    case AssetType::Scene:
      return "scene";
    case AssetType::Manifest:
      return "manifest";
    case AssetType::AnimatorController:
      return "controller";
    case AssetType::AnimationClip:
      return "clip";
    case AssetType::SkeletonData:
      return "skeleton";
  }
  return "unknown";
}

namespace BundleFormat {
namespace {

uint16_t ReadU16(const char* p) {
  // The bytes are read as unsigned so that values from 0x80 up are not sign-extended into the
  // higher bits. The bytes 34 12 give 0x1234.
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(u[0] | (u[1] << 8));
}
uint32_t ReadU32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{u[0]} | (uint32_t{u[1]} << 8) | (uint32_t{u[2]} << 16) | (uint32_t{u[3]} << 24);
}
uint64_t ReadU64(const char* p) {
  return uint64_t{ReadU32(p)} | (uint64_t{ReadU32(p + 4)} << 32);
}

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The range has to follow the AssetType values: a type added to the enum but not here is rejected
// by ParseIndex.
bool KnownType(uint8_t t) {
  return t >= 1 && t <= 11;
}

bool SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::optional<Header> ParseHeader(std::string_view bytes, uint64_t available, std::string* error) {
  if (bytes.size() < HEADER_SIZE || available < HEADER_SIZE) {
    SetError(error, fmt::format("truncated header ({} of {} bytes)",
                                std::min<uint64_t>(bytes.size(), available), HEADER_SIZE));
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
    SetError(error, "not a bundle file (bad magic)");
    return std::nullopt;
  }
  uint16_t version = ReadU16(bytes.data() + 4);
  if (version != VERSION) {
    SetError(error, fmt::format("bundle format version {} is not supported (this build reads version {}); "
                                "rebuild the bundle with this shellpack",
                                version, VERSION));
    return std::nullopt;
  }
  if (ReadU16(bytes.data() + 6) != 0) {
    SetError(error, "unknown header flags");
    return std::nullopt;
  }
  Header h;
  h.assetCount = ReadU32(bytes.data() + 8);
  h.indexSize = ReadU32(bytes.data() + 12);
  h.dataSize = ReadU64(bytes.data() + 16);
  // From here on each size is compared with the space still left instead of being added up, so
  // huge declared values cannot wrap. With 100 bytes available, room is 76; an index of 30 bytes
  // then leaves at most 46 for data. A region longer than the bundle is accepted.
  uint64_t room = available - HEADER_SIZE;
  if (h.indexSize > room) {
    SetError(error, fmt::format("truncated index ({} bytes declared, {} present)", h.indexSize, room));
    return std::nullopt;
  }
  if (h.dataSize > room - h.indexSize) {
    SetError(error,
             fmt::format("truncated data ({} bytes declared, {} present)", h.dataSize, room - h.indexSize));
    return std::nullopt;
  }
  // Bounds the count before ParseIndex reserves memory for it: an index of 100 bytes holds at most
  // 5 rows, even before names are counted. The product is taken in 64 bits so that a large count
  // cannot overflow.
  if (uint64_t{h.assetCount} * ENTRY_FIXED_SIZE > h.indexSize) {
    SetError(error, fmt::format("index of {} bytes cannot hold {} assets", h.indexSize, h.assetCount));
    return std::nullopt;
  }
  return h;
}

std::optional<std::vector<BundleEntry>> ParseIndex(const Header& header, std::string_view index,
                                                   std::string* error) {
  if (index.size() != header.indexSize) {
    SetError(error, "truncated index");
    return std::nullopt;
  }
  std::vector<BundleEntry> entries;
  entries.reserve(header.assetCount);
  size_t pos = 0;
  for (uint32_t i = 0; i < header.assetCount; ++i) {
    // pos never passes index.size(), because both the fixed part and the name are checked before
    // pos moves over them. That keeps this subtraction from wrapping.
    if (index.size() - pos < ENTRY_FIXED_SIZE) {
      SetError(error, fmt::format("index row {} runs past the end of the index", i));
      return std::nullopt;
    }
    const char* row = index.data() + pos;
    auto type = static_cast<uint8_t>(row[0]);
    uint16_t nameLength = ReadU16(row + 2);
    BundleEntry e;
    e.offset = ReadU64(row + 4);
    e.size = ReadU64(row + 12);
    pos += ENTRY_FIXED_SIZE;
    if (!KnownType(type) || row[1] != 0) {
      SetError(error, fmt::format("index row {} has unknown asset type {}", i, type));
      return std::nullopt;
    }
    e.type = static_cast<AssetType>(type);
    // pos is already past the fixed part here, so the remaining bytes are compared with the name
    // alone.
    if (nameLength == 0 || nameLength > MAX_NAME_LENGTH || index.size() - pos < nameLength) {
      SetError(error, fmt::format("index row {} has a bad name length {}", i, nameLength));
      return std::nullopt;
    }
    e.name.assign(index.data() + pos, nameLength);
    pos += nameLength;
    if (e.name.find('\0') != std::string::npos || e.name.find('/') != std::string::npos) {
      SetError(error, fmt::format("index row {} has a malformed name", i));
      return std::nullopt;
    }
    // The size is tested first so that dataSize - size cannot wrap, and offset + size is never
    // formed. In 100 bytes of data, 40 bytes at 70 fail because 70 > 60, while an empty asset at
    // 100 passes.
    if (e.size > header.dataSize || e.offset > header.dataSize - e.size) {
      SetError(error, fmt::format("asset '{}' ({} bytes at {}) lies outside the {} bytes of data", e.name,
                                  e.size, e.offset, header.dataSize));
      return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  // The rows must use up the index exactly, so a wrong asset count cannot pass unnoticed.
  if (pos != index.size()) {
    SetError(error, "index has trailing bytes");
    return std::nullopt;
  }
  return entries;
}

// Entries and data are parallel: data[i] holds the bytes of entries[i], and data needs at least as
// many elements. Entries are taken by value because their offsets and sizes are overwritten here.
// Names must already fit the 16-bit length field, as it is written without a check.
std::string Serialize(std::vector<BundleEntry> entries, const std::vector<std::string_view>& data) {
  // Asset data is aligned to 16 bytes from the header, so assets copied out of a loaded image start on
  // aligned addresses; the gaps are zero.
  size_t indexSize = 0;
  for (const auto& e : entries)
    indexSize += ENTRY_FIXED_SIZE + e.name.size();
  // The index size follows from the name lengths alone, so the data start is known before any row
  // is written, and the padding below depends on it.
  const uint64_t dataStart = HEADER_SIZE + indexSize;
  std::string index;
  index.reserve(indexSize);
  uint64_t offset = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    auto& e = entries[i];
    // The outer % 16 turns a gap of 16 into 0 when the position is already aligned. With assets
    // named "a" and "b" the data starts at 66, so the first offset is 14 (position 80). After 10
    // bytes the position is 90, and a gap of 6 puts the second at offset 30 (position 96).
    offset += (16 - (dataStart + offset) % 16) % 16;
    e.offset = offset;
    e.size = data[i].size();
    offset += e.size;
    index.push_back(static_cast<char>(e.type));
    index.push_back(0);
    PutU16(index, static_cast<uint16_t>(e.name.size()));
    PutU64(index, e.offset);
    PutU64(index, e.size);
    index += e.name;
  }
  std::string out;
  out.reserve(HEADER_SIZE + index.size() + offset);
  out.append(MAGIC, sizeof MAGIC);
  PutU16(out, VERSION);
  PutU16(out, 0);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  PutU32(out, static_cast<uint32_t>(index.size()));
  PutU64(out, offset);
  out += index;
  // Zero-fills the whole data section up front, which leaves the gaps zero once the assets are
  // copied in. Nothing is padded after the last asset.
  out.resize(dataStart + offset, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!data[i].empty())
      std::memcpy(out.data() + dataStart + entries[i].offset, data[i].data(), data[i].size());
  }
  return out;
}

}  // namespace BundleFormat
}  // namespace engine
