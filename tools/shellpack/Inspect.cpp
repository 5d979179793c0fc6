// Bundle and package listings for people; the format is not meant for scripts.
#include "tools/shellpack/Inspect.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/Package.h"
#include "tools/shellpack/PackageWriter.h"

namespace shellpack {
namespace {

// Prints a listing of one bundle or of a whole package to the given stream and returns whether it
// could be listed. Inspect first tries the path as a package and prints bundle sizes and names;
// otherwise it reads the file and hands it to ListBundle with a given or searched offset.
// ListBundle parses the header before it loads the bundle, so a wrong offset and a damaged bundle
// get different messages.
bool ListBundle(const std::string& label, const std::string& file, uint64_t offset, std::ostream& out) {
  std::string error;
  // string_view::substr throws when it starts past the end, so the offset is clamped: offset 80 in
  // a 50-byte file gives an empty view at 50 and length 0.
  auto header =
      engine::BundleFormat::ParseHeader(std::string_view(file).substr(std::min<size_t>(offset, file.size())),
                                        file.size() - std::min<size_t>(offset, file.size()), &error);
  if (!header) {
    fmt::print(out, "{}: not a bundle at offset {}: {}\n", label, offset, error);
    return false;
  }
  auto bundle = engine::AssetBundle::LoadFromMemory(file.substr(offset), label);
  if (!bundle) {
    fmt::print(out, "{}: damaged bundle at offset {}\n", label, offset);
    return false;
  }
  fmt::print(out, "{}: bundle format {} at offset {}, {} assets, {} bytes of data\n", label,
             engine::BundleFormat::VERSION, offset, header->assetCount, header->dataSize);
  for (const auto& e : bundle->entries()) {
    fmt::print(out, "  {:<9} {:>10}  {}\n", engine::AssetTypeName(e.type), e.size, e.name);
    if (e.type == engine::AssetType::Manifest) {
      auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>(e.name);
      if (!manifest) continue;
      fmt::print(out, "  content version {}\n", manifest->version().empty() ? "(none)" : manifest->version());
      for (const auto& name : manifest->GetAllAssetBundles()) {
        auto deps = manifest->GetDirectDependencies(name);
        fmt::print(out, "    {}{}{}\n", name, deps.empty() ? "" : " -> ", fmt::join(deps, ", "));
      }
    }
  }
  return true;
}

}  // namespace

bool Inspect(const std::string& path, std::optional<uint64_t> offset, std::ostream& out) {
  // IsBuiltPackage accepts any regular file, a lone bundle too, so finding the manifest inside is
  // what tells a package from a bundle.
  if (!engine::Package::IsPackageUrl(path) && IsBuiltPackage(path) &&
      engine::Package::Locate(engine::Package::AssetUrl(path, engine::AssetBundleManifest::FILE_NAME),
                              nullptr)) {
    try {
      auto files = ReadPackageBundles(path);
      fmt::print(out, "{}: package with {} bundles\n", path, files.size());
      for (const auto& [name, file] : files)
        fmt::print(out, "  {:>10}  {}\n", file.size(), name);
      return true;
    } catch (const std::exception& e) {
      fmt::print(out, "{}\n", e.what());
      return false;
    }
  }
  std::string error;
  auto file = engine::Package::ReadAll(path, &error);
  if (!file) {
    fmt::print(out, "{}\n", error);
    return false;
  }
  if (offset) return ListBundle(path, *file, *offset, out);
  // Tries at most 201 offsets and stops at the end of a shorter file: 20 bytes give offsets 0 to
  // 19. Failed tries are expected, hence no error string.
  for (uint64_t at = 0; at <= 200 && at < file->size(); ++at) {
    if (engine::BundleFormat::ParseHeader(std::string_view(*file).substr(at), file->size() - at, nullptr)) {
      return ListBundle(path, *file, at, out);
    }
  }
  fmt::print(out, "{}: no bundle starts in its first 200 bytes\n", path);
  return false;
}

}  // namespace shellpack
