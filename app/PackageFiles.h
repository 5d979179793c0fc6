// Small files of the installed package (a zip archive or a folder with assets/), read through the
// bundle layer's package reader.
#pragma once

#include <optional>
#include <string>

namespace gameshell {

// Whole contents of assets/<name> in the package; nothing when absent (`error` says why).
std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name,
                                            std::string* error = nullptr);
// Whether `package` is a zip archive or a folder with an assets/ folder.
bool IsPackage(const std::string& package);

}  // namespace gameshell
