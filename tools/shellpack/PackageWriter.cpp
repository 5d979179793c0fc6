// Package output through libzip. Entries are stored, never deflated: the game reads bundles at their
// offsets inside the archive file.
#include "tools/shellpack/PackageWriter.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <zip.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/Package.h"
#include "tools/shellpack/EntryName.h"

namespace fs = std::filesystem;

namespace shellpack {
namespace {

// Writes built content as a zip archive or a folder, both with the same assets/ layout, and reads
// the bundles of either back into a map by name. WritePackage checks the names and then picks
// WriteZip or WriteFolder, which replace earlier output. ReadPackageBundles goes the other way: it
// loads the manifest first and fetches the bundles listed there. ReadInstalledBundles uses it for
// a built package and builds the content in memory for a content folder, so callers get the same
// kind of map from both.
void WriteZip(const BuiltContent& content, const std::string& out) {
  std::error_code ec;
  fs::remove(out, ec);
  int err = 0;
  zip_t* za = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) throw PackError("cannot create package '" + out + "'");
  auto add = [&](const std::string& name, const std::string& bytes) {
    // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees it
    // and reads it only in zip_close. The strings in `content` must stay alive and unchanged until
    // then.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    zip_int64_t index =
        src ? zip_file_add(za, ("assets/" + name).c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A successful zip_file_add takes over the source; after a failed one it still belongs to
      // the caller and must be freed here.
      if (src) zip_source_free(src);
      // The message text belongs to the archive, so it is copied before zip_discard frees both.
      std::string why = zip_strerror(za);
      zip_discard(za);
      throw PackError("cannot add '" + name + "' to '" + out + "': " + why);
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  };
  add(engine::AssetBundleManifest::FILE_NAME, content.manifestFile);
  for (const auto& b : content.bundles)
    add(b.name, b.file);
  if (content.settings) add("settings.json", *content.settings);
  // libzip writes the archive here, so disk errors show up at this point. A failed close leaves
  // the handle open, and it has to be discarded.
  if (zip_close(za) != 0) {
    std::string why = zip_strerror(za);
    zip_discard(za);
    throw PackError("cannot write package '" + out + "': " + why);
  }
}

void WriteFolder(const BuiltContent& content, const std::string& out) {
  fs::path assets = fs::path(out) / "assets";
  std::error_code ec;
  // Clears only assets/, so bundles of an earlier build don't linger in the package while other
  // files in `out` stay.
  fs::remove_all(assets, ec);
  auto write = [&](const std::string& name, const std::string& bytes) {
    fs::path path = assets / name;
    // A bundle name may contain slashes: "ui/main" needs the folder assets/ui before the file can
    // be opened.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw PackError("cannot write '" + path.string() + "'");
  };
  write(engine::AssetBundleManifest::FILE_NAME, content.manifestFile);
  for (const auto& b : content.bundles)
    write(b.name, b.file);
  if (content.settings) write("settings.json", *content.settings);
}

}  // namespace

void WritePackage(const BuiltContent& content, const std::string& out, bool folder) {
  // Every name is checked before the first byte is written, so a bad one leaves no half package.
  std::string where = folder ? "the folder package '" + out + "'" : "the package '" + out + "'";
  for (const auto& b : content.bundles) {
    CheckEntryName(b.name, where);
    for (const auto& d : b.dependencies)
      CheckEntryName(d, where);
  }
  if (folder) {
    WriteFolder(content, out);
  } else {
    WriteZip(content, out);
  }
}

// Any regular file passes, whatever it holds. A folder passes only with the manifest file under
// assets/, which is how a content folder is told apart.
bool IsBuiltPackage(const std::string& path) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return true;
  return fs::is_regular_file(fs::path(path) / "assets" / engine::AssetBundleManifest::FILE_NAME, ec);
}

std::map<std::string, std::string> ReadPackageBundles(const std::string& package) {
  std::string error;
  auto manifestFile = engine::Package::ReadAll(
      engine::Package::AssetUrl(package, engine::AssetBundleManifest::FILE_NAME), &error);
  if (!manifestFile) throw PackError("cannot read the manifest of package '" + package + "': " + error);
  auto bundle = engine::AssetBundle::LoadFromMemory(std::move(*manifestFile), "AssetBundles");
  auto manifest =
      bundle ? bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::ASSET_NAME)
             : nullptr;
  if (!manifest) throw PackError("package '" + package + "' has no readable bundle manifest");
  std::map<std::string, std::string> files;
  // The manifest decides what is read: a file in the package that it doesn't list is left out, and
  // a listed one that can't be read fails the whole call.
  for (const auto& name : manifest->GetAllAssetBundles()) {
    auto file = engine::Package::ReadAll(engine::Package::AssetUrl(package, name), &error);
    if (!file) throw PackError("package '" + package + "': " + error);
    files.emplace(name, std::move(*file));
  }
  return files;
}

std::map<std::string, std::string> ReadInstalledBundles(const std::string& base,
                                                        const std::string& scriptKey) {
  if (IsBuiltPackage(base)) return ReadPackageBundles(base);
  std::map<std::string, std::string> files;
  // Only the bundles of the fresh build are kept, and its manifest is dropped. The key is resolved
  // against `base`, not against the new content.
  for (auto& b : BuildContent(base, "", ResolveScriptKey(base, scriptKey)).bundles)
    files.emplace(b.name, std::move(b.file));
  return files;
}

}  // namespace shellpack
