// Writing built content as a package, and reading back the bundles of a built package.
#pragma once

#include <map>
#include <string>

#include "tools/shellpack/Content.h"

namespace shellpack {

// Writes a zip archive (every entry stored uncompressed, so bundles are read in place), or with
// `folder` a folder with assets/. Holds assets/AssetBundles, assets/<bundle> and assets/settings.json.
void WritePackage(const BuiltContent& content, const std::string& out, bool folder);

// The bundle files (filler included) of a built package, zip or folder, by bundle name, as its
// manifest lists them. Throws PackError when the package or one of its bundles cannot be read.
std::map<std::string, std::string> ReadPackageBundles(const std::string& package);

// The bundle files of the installed version: read from a built package, or built from the content
// folder it was made of (with the script key found as for packing).
std::map<std::string, std::string> ReadInstalledBundles(const std::string& base,
                                                        const std::string& scriptKey);

// True for a zip file or a folder holding assets/AssetBundles (as opposed to a content folder).
bool IsBuiltPackage(const std::string& path);

}  // namespace shellpack
