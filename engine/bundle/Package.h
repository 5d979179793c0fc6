// The installed package: a zip archive whose assets/ entries are stored uncompressed (so a bundle is
// read in place at its offset inside the archive), or, during development, a folder with assets/.
// "jar:file://PATH!/assets/NAME" names an asset of either; a plain path names an ordinary file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where a file's bytes lie: `size` bytes from `offset` in the ordinary file `file`.
struct FileRegion {
  std::string file;
  uint64_t offset = 0;
  uint64_t size = 0;
};

class Package {
 public:
  static constexpr std::string_view URL_PREFIX = "jar:file://";
  static constexpr std::string_view ASSETS_MARK = "!/assets/";

  // "jar:file://" + packagePath + "!/assets/" + name.
  static std::string AssetUrl(const std::string& packagePath, const std::string& name);
  static bool IsPackageUrl(std::string_view location);

  // Resolves a package URL or a plain path to the bytes it names. None, with `error` naming the
  // problem and its fix, when the package or entry is missing, the entry is compressed, or the name
  // tries to leave the package's assets.
  static std::optional<FileRegion> Locate(const std::string& location, std::string* error);

  // Reads a whole (small) file of a package or the file system, e.g. the package's "settings.json".
  static std::optional<std::string> ReadAll(const std::string& location, std::string* error);

  // Reads `size` bytes at `offset` of a region, checking that they lie inside it.
  static bool ReadRegion(const FileRegion& region, uint64_t offset, uint64_t size, std::string& out,
                         std::string* error);
};

}  // namespace engine
