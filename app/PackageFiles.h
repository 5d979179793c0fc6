// Small files and scene documents of the installed package (a zip archive or a folder with assets/).
// The one place the app reads the package directly; the bundle layer's package reader and the asset
// manager take these over as they come.
#pragma once

#include <optional>
#include <string>

namespace gameshell {

// Whole contents of assets/<name> in the package; nothing when absent.
std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name);
// Whether `package` is a zip archive or a folder with an assets/ folder.
bool IsPackage(const std::string& package);
// Scenes of a development package: assets/scenes/<Name>.scene.json, until scenes come from bundles.
void InstallPackageSceneSource(const std::string& package);

}  // namespace gameshell
