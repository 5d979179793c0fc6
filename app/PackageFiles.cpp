// The app's view of the package: what it is, and its settings file.
#include "app/PackageFiles.h"

#include <filesystem>
#include <fstream>

#include "engine/bundle/Package.h"

namespace gameshell {
namespace fs = std::filesystem;

bool IsPackage(const std::string& package) {
  std::error_code ec;
  if (fs::is_directory(package, ec)) return fs::is_directory(fs::path(package) / "assets", ec);
  // A zip archive starts with a local file header (or is an empty archive's end record).
  std::ifstream in(package, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4)) return false;
  return magic[0] == 'P' && magic[1] == 'K' && (magic[2] == 3 || magic[2] == 5);
}

std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name,
                                            std::string* error) {
  std::string ignored;
  return engine::Package::ReadAll(engine::Package::AssetUrl(package, name), error ? error : &ignored);
}

}  // namespace gameshell
