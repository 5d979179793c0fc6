// The app's view of the package: what it is, whether it is whole, and its settings file.
#include "app/PackageFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <fmt/format.h>
#include <zip.h>

#include "engine/bundle/Package.h"

namespace gameshell {
namespace fs = std::filesystem;

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// Opens the archive with every consistency check libzip has, so a damaged central directory or
// local header is found at start rather than read as a missing entry.
Archive OpenChecked(const std::string& package, std::string* why) {
  int code = 0;
  zip_t* za = zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!za && why) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    *why = zip_error_strerror(&error);
    zip_error_fini(&error);
  }
  return Archive(za, &zip_discard);
}

}  // namespace

bool IsPackage(const std::string& package) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return fs::is_directory(fs::path(package) / "assets", ec);
  // A zip archive starts with a local file header (or is an empty archive's end record).
  std::ifstream in(package, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4)) return false;
  return magic[0] == 'P' && magic[1] == 'K' && (magic[2] == 3 || magic[2] == 5);
}

std::optional<std::string> PackageDamage(const std::string& package) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return std::nullopt;
  std::string why;
  if (OpenChecked(package, &why)) return std::nullopt;
  return fmt::format("package '{}' is damaged (the zip archive cannot be read: {}); build or copy it again",
                     package, why);
}

bool HasPackageAsset(const std::string& package, const std::string& name) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return fs::exists(fs::path(package) / "assets" / name, ec);
  Archive archive = OpenChecked(package, nullptr);
  return archive && zip_name_locate(archive.get(), ("assets/" + name).c_str(), 0) >= 0;
}

std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name,
                                            std::string* error) {
  std::string ignored;
  return engine::Package::ReadAll(engine::Package::AssetUrl(package, name), error ? error : &ignored);
}

}  // namespace gameshell
