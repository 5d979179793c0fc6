// The patch directory a patch server serves for a newer content version: every bundle whose bytes
// differ from the installed package's bundle of the same name, stored under its Hash, and the list
// "patchList.json" naming them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/Patch.h"
#include "tools/shellpack/Content.h"

namespace shellpack {

struct PatchOptions {
  std::string version;  // the new content version, two to four dotted numbers
  std::string hashDir;  // optional directories of word characters that Hashes start with ("ab")
};

struct PatchResult {
  MyUtils::Patch list;
  std::string listFile;  // the exact bytes written to patchList.json (a signature covers these)
};

// Compares `next` with the installed package's bundle files (`installed`, by name) and writes the
// changed and new bundles and patchList.json (with the byte-order mark) into `outDir`. Lists are
// cumulative: every bundle that differs from the installed package is named, not only those that
// changed since an earlier patch. Throws PackError for a bad version or hash folder.
PatchResult WritePatch(const std::map<std::string, std::string>& installed, const BuiltContent& next,
                       const std::string& outDir, const PatchOptions& options);

}  // namespace shellpack
