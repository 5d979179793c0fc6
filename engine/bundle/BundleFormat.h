// The bundle file format (docs/bundle-format.md): a versioned header, an index of named and typed
// assets, then the asset data. Shared by the reader, the writer and the packer's inspector.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What an asset is, which decides the types it loads as. Values are stored in files: never renumber.
enum class AssetType : uint8_t {
  Text = 1,
  Bytes = 2,
  Json = 3,
  Texture = 4,
  Audio = 5,
  ObjectTemplate = 6,
  Scene = 7,
  Manifest = 8,
  AnimatorController = 9,
  AnimationClip = 10,
  SkeletonData = 11,
};

// "text", "bytes", "json", "texture", "audio", "template", "scene", "manifest", "controller", "clip",
// "skeleton".
std::string_view AssetTypeName(AssetType type);

// One row of a bundle's index. `offset` counts from the start of the data section.
struct BundleEntry {
  std::string name;
  AssetType type = AssetType::Bytes;
  uint64_t offset = 0;
  uint64_t size = 0;
};

namespace BundleFormat {

inline constexpr char MAGIC[4] = {'S', 'H', 'B', 'F'};
inline constexpr uint16_t VERSION = 1;
inline constexpr size_t HEADER_SIZE = 24;
// Fixed part of an index row: type, reserved byte, name length, offset, size.
inline constexpr size_t ENTRY_FIXED_SIZE = 20;
inline constexpr size_t MAX_NAME_LENGTH = 1024;

struct Header {
  uint32_t assetCount = 0;
  uint32_t indexSize = 0;
  uint64_t dataSize = 0;
  // Bytes from the start of the header to the end of the data.
  uint64_t TotalSize() const { return HEADER_SIZE + uint64_t{indexSize} + dataSize; }
};

// Checks the first HEADER_SIZE bytes of a bundle whose region holds `available` bytes from the header
// on. None, with `error` saying why, for a foreign, truncated or inconsistent file.
std::optional<Header> ParseHeader(std::string_view headerBytes, uint64_t available, std::string* error);

// Reads and checks every index row (bounds, names, types) against the header.
std::optional<std::vector<BundleEntry>> ParseIndex(const Header& header, std::string_view indexBytes,
                                                   std::string* error);

// A bundle image: header, index and data, for the entries given (their offsets are recomputed).
std::string Serialize(std::vector<BundleEntry> entries, const std::vector<std::string_view>& data);

}  // namespace BundleFormat
}  // namespace engine
