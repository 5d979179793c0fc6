// Patch directories. Files are written to a temporary name and renamed, so a server that is already
// serving the folder never hands out half a bundle or half a list.
#include "tools/shellpack/PatchWriter.h"

#include <filesystem>

#include "assets/PatchIntegrity.h"
#include "tools/shellpack/EntryName.h"

namespace fs = std::filesystem;

namespace shellpack {

PatchResult WritePatch(const std::map<std::string, std::string>& installed, const BuiltContent& next,
                       const std::string& outDir, const PatchOptions& options) {
  if (!MyUtils::PatchVersion::Parse(options.version)) {
    throw PackError("version '" + options.version +
                    "' is not two to four dotted numbers (for example 1.0.3)");
  }
  std::string prefix;
  if (!options.hashDir.empty()) {
    prefix = options.hashDir;
    while (prefix.ends_with('/'))
      prefix.pop_back();
    prefix += '/';
  }
  // The game resolves listed names below its patch folder: check them all before writing any file.
  std::string where = "the patch list of '" + outDir + "'";
  for (const auto& bundle : next.bundles) {
    CheckEntryName(bundle.name, where);
    for (const auto& d : bundle.dependencies)
      CheckEntryName(d, where);
  }
  fs::create_directories(outDir);
  PatchResult result;
  std::vector<MyUtils::ABObj> entries;
  for (const auto& bundle : next.bundles) {
    auto old = installed.find(bundle.name);
    if (old != installed.end() && old->second == bundle.file) continue;
    std::string hash = prefix + MyUtils::BundleHash::Sha256Hex(bundle.file);
    if (auto problem = MyUtils::BundleHash::Problem(hash)) {
      throw PackError("--hash-dir '" + options.hashDir + "' gives a bad Hash: " + *problem +
                      "; use letters, digits and underscores");
    }
    fs::path file = fs::path(outDir) / hash;
    fs::create_directories(file.parent_path());
    MyUtils::WriteFileAtomically(file.string(), bundle.file);
    entries.emplace_back(bundle.name, hash, bundle.dependencies);
  }
  result.list = MyUtils::Patch(options.version, std::move(entries));
  result.listFile = result.list.ToJson(true);
  MyUtils::WriteFileAtomically((fs::path(outDir) / "patchList.json").string(), result.listFile);
  return result;
}

}  // namespace shellpack
