// Small files of the installed package (a zip archive or a folder with assets/), read through the
// bundle layer's package reader.
#pragma once

#include <optional>
#include <string>

namespace gameshell {

// Whole contents of assets/<name> in the package; nothing when absent (`error` says why).
std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name,
                                            std::string* error = nullptr);
// Whether the package holds assets/<name> (readable or not).
bool HasPackageAsset(const std::string& package, const std::string& name);
// Whether `package` is a zip archive or a folder with an assets/ folder.
bool IsPackage(const std::string& package);
// Why a package that IsPackage accepts cannot be read: a zip archive that is truncated or damaged,
// named with the archive library's own words. Nothing for a sound archive or a folder.
std::optional<std::string> PackageDamage(const std::string& package);

}  // namespace gameshell
