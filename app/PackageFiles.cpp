// Reading package files: folders directly, archives through libzip.
#include "app/PackageFiles.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace gameshell {
namespace fs = std::filesystem;

namespace {

bool IsArchive(const std::string& package) {
  std::error_code ec;
  return fs::is_regular_file(package, ec);
}

std::optional<std::string> ReadFromArchive(const std::string& package, const std::string& entry) {
  int error = 0;
  std::unique_ptr<zip_t, decltype(&zip_close)> archive(zip_open(package.c_str(), ZIP_RDONLY, &error),
                                                       &zip_close);
  if (!archive) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive.get(), entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive.get(), entry.c_str(), 0),
                                                          &zip_fclose);
  if (!file) return std::nullopt;
  std::string data(st.size, '\0');
  zip_int64_t n = zip_fread(file.get(), data.data(), st.size);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
  return data;
}

}  // namespace

bool IsPackage(const std::string& package) {
  std::error_code ec;
  if (IsArchive(package)) {
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive) return false;
    zip_close(archive);
    return true;
  }
  return fs::is_directory(fs::path(package) / "assets", ec);
}

std::optional<std::string> ReadPackageAsset(const std::string& package, const std::string& name) {
  // Names come from settings and scene names: keep them inside assets/.
  fs::path rel = fs::path(name).lexically_normal();
  if (rel.is_absolute() || rel.empty() || *rel.begin() == "..") return std::nullopt;
  std::string entry = "assets/" + rel.generic_string();
  if (IsArchive(package)) return ReadFromArchive(package, entry);
  std::ifstream in(fs::path(package) / entry, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void InstallPackageSceneSource(const std::string& package) {
  engine::SceneManager::SetSceneSource([package](
                                           const std::string& name) -> std::shared_ptr<engine::SceneAsset> {
    auto text = ReadPackageAsset(package, "scenes/" + name + ".scene.json");
    if (!text) return nullptr;
    auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      engine::Debug::LogErrorf("scene '{}': assets/scenes/{}.scene.json is not a JSON object", name, name);
      return nullptr;
    }
    auto asset = std::make_shared<engine::SceneAsset>(std::move(doc));
    asset->SetName(name);
    return asset;
  });
}

}  // namespace gameshell
