// Bundle look-up, opening order and the bundle table of the asset manager.
#include "assets/AssetManager.h"

#include <algorithm>

#include "assets/Common.h"
#include "assets/PatchIntegrity.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/NameForLog.h"
#include "engine/core/SceneManager.h"

namespace MyUtils {

namespace {

struct State {
  std::shared_ptr<AssetManager> instance;
  std::shared_ptr<MyUtils::Patch> patch;
  std::shared_ptr<engine::AssetBundleManifest> manifest;
  AssetManager::BundleTable bundles;
  std::vector<std::string> openOrder;
  // Bundles whose dependencies are being opened, outermost first: a name met again here closes a
  // cycle, which must not recurse forever.
  std::vector<std::string> opening;
};

State& S() {
  static State state;
  return state;
}

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// `out` = `text` lower-cased, without a branch per character (paths mix cases unpredictably).
void AssignLower(std::string& out, std::string_view text) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(c | (static_cast<unsigned char>(c - 'A') < 26 ? 0x20 : 0));
  }
}

// Index of the first character of the file name (after the last "/").
size_t FileNameStart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// `path` with the extension of its file name replaced by ".ab" (added when it has none).
std::string WithBundleExtension(const std::string& path) {
  const size_t start = FileNameStart(path);
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < start) return path + ".ab";
  return path.substr(0, dot) + ".ab";
}

std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::shared_ptr<AssetManager> AssetManager::Instance() {
  SHELL_ASSERT_MAIN_THREAD();
  if (!S().instance) S().instance = std::make_shared<AssetManager>();
  return S().instance;
}

const std::shared_ptr<AssetManager>& AssetManager::insetance() {
  return S().instance;
}

const std::shared_ptr<MyUtils::Patch>& AssetManager::GetPatch() {
  return S().patch;
}

void AssetManager::SetPatch(std::shared_ptr<MyUtils::Patch> patch) {
  SHELL_ASSERT_MAIN_THREAD();
  S().patch = std::move(patch);
}

std::string AssetManager::GetStreamingAssetsPath() {
  return "jar:file://" + engine::Application::dataPath() + "!/assets/";
}

std::string AssetManager::GetPatchPath() {
  return engine::Application::persistentDataPath() + "/patch/";
}

std::shared_ptr<engine::AssetBundleManifest> AssetManager::GetManifest() {
  SHELL_ASSERT_MAIN_THREAD();
  State& s = S();
  if (!engine::IsNull(s.manifest)) return s.manifest;
  s.manifest = nullptr;
  const std::string path = GetStreamingAssetsPath() + engine::AssetBundleManifest::FILE_NAME;
  // The manifest bundle has no filler: it is read from byte 0.
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(path, 0);
  if (!bundle) {
    engine::Debug::LogErrorf("AssetManager: cannot open the bundle manifest {}; is the package complete?",
                             path);
    return nullptr;
  }
  s.manifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::ASSET_NAME);
  if (!s.manifest) {
    engine::Debug::LogErrorf("AssetManager: {} holds no \"{}\" asset; rebuild the package", path,
                             engine::AssetBundleManifest::ASSET_NAME);
  }
  // The manifest stays usable after its bundle is unloaded.
  bundle->Unload(false);
  return s.manifest;
}

std::vector<std::string> AssetManager::GetAbDependencies(const std::string& abName, bool isHot) {
  SHELL_ASSERT_MAIN_THREAD();
  if (isHot) {
    const auto& patch = S().patch;
    if (!patch || !patch->abList) return {};
    for (const ABObj& ab : *patch->abList) {
      if (ab.ABName == abName) return ab.Dependencies.value_or(std::vector<std::string>{});
    }
    return {};
  }
  std::shared_ptr<engine::AssetBundleManifest> manifest = GetManifest();
  if (!manifest) return {};
  return manifest->GetAllDependencies(abName);
}

std::shared_ptr<engine::AssetBundle> AssetManager::LoadAb(const std::string& name, const std::string& abName,
                                                          bool isHot) {
  SHELL_ASSERT_MAIN_THREAD();
  State& s = S();
  if (auto it = s.bundles.find(abName); it != s.bundles.end()) return it->second;

  if (std::find(s.opening.begin(), s.opening.end(), abName) != s.opening.end()) {
    std::string cycle;
    for (auto it = std::find(s.opening.begin(), s.opening.end(), abName); it != s.opening.end(); ++it) {
      cycle += engine::NameForLog(*it) + " -> ";
    }
    engine::Debug::LogErrorf(
        "AssetManager: bundle dependencies form a cycle ({}{}); each bundle is opened once, {} after the "
        "others. Rebuild the bundles without the cycle",
        cycle, engine::NameForLog(abName), engine::NameForLog(abName));
    return nullptr;
  }

  s.opening.push_back(abName);
  for (const std::string& dependency : GetAbDependencies(abName, isHot)) {
    // A dependency is named by its bundle name, which is its own bundle's asset path.
    auto [path, bundleName] = GetAbPathAndName(dependency, true);
    LoadAb(path, bundleName, isHot);
  }
  s.opening.pop_back();

  std::shared_ptr<engine::AssetBundle> bundle;
  if (name.empty()) {
    engine::Debug::LogErrorf("AssetManager: bundle {} has no file to open; recorded as absent",
                             engine::NameForLog(abName));
  } else {
    bundle = engine::AssetBundle::LoadFromFile(name, static_cast<uint64_t>(Common::GetOffset(abName)));
  }
  // Recorded even when opening failed, so a broken bundle is not read again on every load.
  s.bundles[abName] = bundle;
  s.openOrder.push_back(abName);
  return bundle;
}

std::optional<std::string> AssetManager::getHotAbHash(const std::string& abName) {
  const auto& patch = S().patch;
  if (!patch || !patch->abList) return std::nullopt;
  for (const ABObj& ab : *patch->abList) {
    if (ab.ABName == abName) return ab.Hash;
  }
  return std::nullopt;
}

namespace {

std::string BundleNameOf(const std::string& value, bool fileAb) {
  return fileAb ? WithBundleExtension(value) : DirectoryPart(value) + ".ab";
}

}  // namespace

std::pair<std::string, std::string> AssetManager::GetAbPathAndName(const std::string& value, bool fileAb) {
  std::string bundleName = BundleNameOf(value, fileAb);
  std::optional<std::string> hash = getHotAbHash(bundleName);
  if (!hash) return {GetStreamingAssetsPath() + bundleName, std::move(bundleName)};
  // The Hash comes from a downloaded list: it must name a file inside the patch folder.
  if (std::optional<std::string> problem = BundleHash::Problem(*hash)) {
    engine::Debug::LogErrorf("AssetManager: the patch list's Hash for {} is refused: {}",
                             engine::NameForLog(bundleName), *problem);
    return {std::string(), std::move(bundleName)};
  }
  return {GetPatchPath() + *hash, std::move(bundleName)};
}

engine::Routine AssetManager::LoadABFileAsync(std::string value, std::function<void()> finishCallBack,
                                              std::function<void(const std::string&, float)> updateCallBack) {
  SHELL_ASSERT_MAIN_THREAD();
  auto [path, bundleName] = GetAbPathAndName(value, true);
  std::shared_ptr<engine::AssetBundleCreateRequest> request =
      engine::AssetBundle::LoadFromFileAsync(path, static_cast<uint64_t>(Common::GetOffset(bundleName)));
  while (!request->isDone()) {
    if (updateCallBack) updateCallBack(value, request->progress());
    co_await engine::WaitFrame{};
  }
  co_await engine::WaitFor(std::static_pointer_cast<engine::AsyncOperation>(request));
  State& s = S();
  // try_emplace keeps an entry a synchronous load made meanwhile; the copy opened here is dropped.
  if (s.bundles.try_emplace(bundleName, request->assetBundle()).second) s.openOrder.push_back(bundleName);
  if (finishCallBack) finishCallBack();
}

engine::AssetBundle* AssetManager::OpenFor(const std::optional<std::string>& value, bool fileAb,
                                           std::string& assetName) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!value) return nullptr;
  const std::string& path = *value;
  // "/" and "." are no letters, so where they fall does not depend on letter case: the names are
  // cut straight from `path`, with no lower-case copy of the whole path.
  const size_t start = FileNameStart(path);
  size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot < start) dot = std::string::npos;
  const size_t nameEnd = dot == std::string::npos ? path.size() : dot;
  AssignLower(assetName, std::string_view(path).substr(start, nameEnd - start));

  // The bundle name, as BundleNameOf gives it for the lower-cased path. An opened bundle is one
  // table look-up away; the buffer is reused so that look-up allocates nothing (main thread only).
  static std::string bundleKey;
  AssignLower(bundleKey, std::string_view(path).substr(0, fileAb ? nameEnd : (start == 0 ? 0 : start - 1)));
  bundleKey += ".ab";
  State& s = S();
  if (auto it = s.bundles.find(bundleKey); it != s.bundles.end()) return it->second.get();

  auto [file, bundleName] = GetAbPathAndName(AsciiLower(path), fileAb);
  return LoadAb(file, bundleName, false).get();
}

std::shared_ptr<engine::ObjectTemplate> AssetManager::LoadAsset(const std::optional<std::string>& value,
                                                                bool fileAb) {
  return LoadAsset<engine::ObjectTemplate>(value, fileAb);
}

std::shared_ptr<engine::TextAsset> AssetManager::LoadText(const std::optional<std::string>& value) {
  return LoadAsset<engine::TextAsset>(value, false);
}

std::shared_ptr<engine::Sprite> AssetManager::LoadSprite(const std::optional<std::string>& value) {
  return LoadAsset<engine::Sprite>(value, false);
}

std::shared_ptr<engine::AudioClip> AssetManager::LoadAudio(const std::optional<std::string>& value,
                                                           bool fileAb) {
  return LoadAsset<engine::AudioClip>(value, fileAb);
}

std::shared_ptr<engine::GameObject> AssetManager::NewPrefab(const std::optional<std::string>& path,
                                                            const std::shared_ptr<engine::Transform>& parent,
                                                            const std::string& name, bool fileAb) {
  std::shared_ptr<engine::ObjectTemplate> objectTemplate = LoadAsset(path, fileAb);
  if (!objectTemplate) {
    engine::Debug::LogErrorf("AssetManager.NewPrefab: no object template at '{}'",
                             path ? engine::NameForLog(*path) : std::string("(none)"));
    return nullptr;
  }
  std::shared_ptr<engine::GameObject> object = engine::Instantiate(*objectTemplate, parent);
  if (!object) return nullptr;
  object->SetName(name);
  std::shared_ptr<engine::Transform> transform = object->transform();
  transform->SetLocalPosition(engine::Vector3(0, 0, 0));
  transform->SetLocalScale(engine::Vector3(1, 1, 1));
  return object;
}

namespace {

// Scene documents name assets by the same paths scripts use; a content file name of a template or
// scene (panel.prefab.json) or skeleton (boy.skel.json) is taken as the asset it became (panel.prefab).
std::string DocumentAssetPath(std::string path) {
  auto endsWith = [&](std::string_view tail) {
    return path.size() >= tail.size() && AsciiLower(path.substr(path.size() - tail.size())) == tail;
  };
  if (endsWith(".prefab.json") || endsWith(".scene.json") || endsWith(".skel.json"))
    path.resize(path.size() - 5);
  return path;
}

std::shared_ptr<engine::Object> ResolveDocumentAsset(const std::string& rawPath,
                                                     const std::string& typeName) {
  const std::string path = DocumentAssetPath(rawPath);
  if (typeName == "TextAsset") return AssetManager::LoadAsset<engine::TextAsset>(path, false);
  if (typeName == "JsonAsset") return AssetManager::LoadAsset<engine::JsonAsset>(path, false);
  if (typeName == "Sprite") return AssetManager::LoadAsset<engine::Sprite>(path, false);
  if (typeName == "Texture2D") return AssetManager::LoadAsset<engine::Texture2D>(path, false);
  if (typeName == "AudioClip") return AssetManager::LoadAsset<engine::AudioClip>(path, false);
  if (typeName == "GameObject" || typeName == "ObjectTemplate") {
    return AssetManager::LoadAsset<engine::ObjectTemplate>(path, false);
  }
  if (typeName == "SceneAsset") return AssetManager::LoadAsset<engine::SceneAsset>(path, false);
  return AssetManager::LoadAsset<engine::Object>(path, false);
}

}  // namespace

void AssetManager::InstallEngineHooks() {
  engine::SceneManager::SetSceneSource([](const std::string& name) -> std::shared_ptr<engine::SceneAsset> {
    // "scenes/Main.scene" names the asset "main" of bundle "scenes.ab".
    return LoadAsset<engine::SceneAsset>("scenes/" + name + ".scene", false);
  });
  engine::SceneManager::SetAssetResolver(ResolveDocumentAsset);
}

std::string AssetManager::GetVideoUrl(const std::string& value) {
  return GetStreamingAssetsPath() + value;
}

const AssetManager::BundleTable& AssetManager::assetBundleDict() {
  return S().bundles;
}

const std::vector<std::string>& AssetManager::openOrder() {
  return S().openOrder;
}

void AssetManager::ResetForTests() {
  S() = State();
}

}  // namespace MyUtils
