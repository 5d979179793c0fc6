// AttachmentManager: attachment files and mesh tables, cached once they parse.
#include "avatar/AttachmentManager.h"

#include <stdexcept>

#include "assets/AssetManager.h"
#include "engine/bundle/TextAsset.h"

namespace MyUtils {

// Both getters work the same way: build a key, look in a static map that is created on first use,
// and on a miss load the text through AssetManager, parse it and store the result as shared,
// read-only JSON. They differ in what a failure gives the caller: null for a part, an exception
// for a mesh table.
std::map<std::string, std::shared_ptr<const AttachmentManager::Json>>& AttachmentManager::attachmentDatas() {
  static std::map<std::string, std::shared_ptr<const Json>> datas;
  return datas;
}

std::map<std::string, std::shared_ptr<const AttachmentManager::Json>>& AttachmentManager::attachmentMeshs() {
  static std::map<std::string, std::shared_ptr<const Json>> meshs;
  return meshs;
}

std::shared_ptr<const AttachmentManager::Json> AttachmentManager::GetAttachmentData(
    int sex, const std::string& slotName, const std::string& name) {
  // Slot "hair", sex 1 and part "a01" give "hair_1_a01", which is both the cache key and the file
  // name.
  const std::string key = slotName + "_" + std::to_string(sex) + "_" + name;
  auto& cache = attachmentDatas();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  auto text = AssetManager::LoadText("scripts/lua/" + key + ".json");
  if (!text) return nullptr;
  // With false as the last argument, bad JSON gives a discarded value instead of throwing, so it
  // can end in null below.
  Json parsed = Json::parse(text->text(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return nullptr;
  auto data = std::make_shared<const Json>(std::move(parsed));
  cache[key] = data;
  return data;
}

std::shared_ptr<const AttachmentManager::Json> AttachmentManager::GetAttachmentMeshs(int sex) {
  const std::string key = std::to_string(sex);
  auto& cache = attachmentMeshs();
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  const std::string path = "scripts/lua/spineavatamesh" + key + ".json";
  auto text = AssetManager::LoadText(path);
  if (!text) throw std::runtime_error("the avatar mesh table \"" + path + "\" is missing");
  Json parsed = Json::parse(text->text(), nullptr, false);
  // Only the syntax is checked here: unlike an attachment, a table whose top level is an array is
  // kept too.
  if (parsed.is_discarded()) throw std::runtime_error("the avatar mesh table \"" + path + "\" is not JSON");
  auto meshs = std::make_shared<const Json>(std::move(parsed));
  cache[key] = meshs;
  return meshs;
}

// Clearing drops only the maps' references; JSON a caller still holds stays alive.
void AttachmentManager::ResetForTests() {
  attachmentDatas().clear();
  attachmentMeshs().clear();
}

}  // namespace MyUtils
