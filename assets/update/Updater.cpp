#include "assets/update/Updater.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "assets/update/PatchIntegrity.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"

namespace MyUtils {
namespace fs = std::filesystem;

namespace {

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::optional<Patch> TryParse(std::string_view text) {
  try {
    return Patch::FromJson(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The version of a list, or none when it does not parse.
std::optional<PatchVersion> VersionOf(const Patch& list) {
  return PatchVersion::Parse(list.version.value_or(""));
}

Updater::Sdk& TheSdk() {
  static Updater::Sdk sdk;
  return sdk;
}

Updater::FaultHook& TheFaultHook() {
  static Updater::FaultHook hook;
  return hook;
}

void FaultPoint(const char* point, const std::string& file = {}, std::string_view bytes = {}) {
  if (TheFaultHook()) TheFaultHook()(point, file, bytes);
}

}  // namespace

void Updater::SetSdk(Sdk sdk) {
  TheSdk() = std::move(sdk);
}

void Updater::SetFaultHook(FaultHook hook) {
  TheFaultHook() = std::move(hook);
}

void Updater::Register() {
  engine::ComponentRegistry::Register<Updater>(TYPE_NAME);
  engine::Invokables::Register<Updater>("DoNext", &Updater::DoNext);
  engine::Invokables::Register<Updater>("DownloadObb", &Updater::DownloadObb);
}

void Updater::Transfer(engine::Fields& f) {
  Behaviour::Transfer(f);
  f("rawUrl", rawUrl);
  f("areaId", areaId);
  f("version", version);
  f("text", text);
  f("sb", sb);
  f("Ver", Ver);
  f("permissionBoxs", permissionBoxs);
}

void Updater::Start() {
  // A scene may leave the server, area and version to the package's settings (or --set).
  if (rawUrl.empty()) rawUrl = engine::Settings::Get("patchServer");
  if (areaId.empty()) areaId = engine::Settings::Get("area");
  if (version.empty()) version = engine::Settings::Get("packageVersion");
  url = fmt::format("{0}/patch/area_{1}/{2}/{3}", rawUrl, areaId, version, "android");
  path = engine::Application::persistentDataPath() + "/patch";
  ReadStoredList();
  if (Ver) Ver->SetText(fmt::format("ver:{0} res:{1}", version, localPatchList->version.value_or("")));
  state_ = State::FetchingList;
  StartCoroutine(DownloadList());
  if (text) text->SetText("(0%)");
}

void Updater::Update() {
  if (!wwwAsset) return;
  if (wwwAsset->isDone()) {
    SetProgress("(100%)", 1);
  } else {
    float progress = wwwAsset->downloadProgress();
    SetProgress(fmt::format("{0}%", static_cast<int>(progress * 100)), progress);
  }
}

void Updater::SetProgress(const std::string& label, float fraction) {
  if (text) text->SetText(label);
  if (sb) sb->SetSize(fraction);
}

void Updater::ClearPatchFolder() {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path, ec);
}

void Updater::ReadStoredList() {
  std::error_code ec;
  fs::create_directories(path, ec);
  const fs::path stored = fs::path(path) / patchListName;
  auto packageVersion = PatchVersion::Parse(version);
  if (!packageVersion)
    engine::Debug::LogErrorf("Updater: the package version \"{}\" is not a version number", version);
  if (fs::exists(stored)) {
    auto list = TryParse(ReadWholeFile(stored));
    auto listVersion = list ? VersionOf(*list) : std::nullopt;
    if (!list || !listVersion) {
      // A damaged stored list cannot say which bundles are current: start again from the package.
      engine::Debug::LogWarningf(
          "Updater: the stored patch list is unreadable ({}); using the package's bundles",
          list ? "its version does not parse" : "not a patch list");
    } else if (packageVersion && *listVersion > *packageVersion) {
      localPatchList = std::make_shared<Patch>(std::move(*list));
      engine::Debug::Logf("Updater: stored patch list {} kept", *localPatchList->version);
      return;
    }
    ClearPatchFolder();
  }
  localPatchList = std::make_shared<Patch>(version, std::vector<ABObj>{});
  engine::Debug::Logf("Updater: no newer stored patch list; package version {} in use", version);
}

engine::Routine Updater::DownloadList() {
  const std::string listUrl = url + "/" + patchListName;
  auto request = engine::WebRequest::Get(listUrl)->SendWebRequest();
  co_await engine::WaitFor(request);
  if (!request->error().empty()) {
    engine::Debug::LogError(request->error());
    state_ = State::Stopped;
    co_return;
  }
  const std::string served = request->text();

  const std::string signingKey = engine::Settings::Get(SIGNING_KEY_SETTING);
  if (!signingKey.empty()) {
    auto sigRequest = engine::WebRequest::Get(listUrl + ".sig")->SendWebRequest();
    co_await engine::WaitFor(sigRequest);
    if (!sigRequest->error().empty() || !PatchSignature::Verify(served, sigRequest->text(), signingKey)) {
      engine::Debug::LogErrorf(
          "Updater: the patch list of {} has no valid signature ({}); update skipped", url,
          sigRequest->error().empty() ? "signature does not match" : sigRequest->error());
      CompleteUpdate();
      co_return;
    }
  }

  // The served list starts with a byte-order mark, skipped unread.
  auto parsed = TryParse(served.size() >= 3 ? std::string_view(served).substr(3) : std::string_view());
  if (!parsed) {
    engine::Debug::LogErrorf("Updater: the patch list of {} is not a patch list; update skipped", url);
    CompleteUpdate();
    co_return;
  }
  serverPatchList = std::make_shared<Patch>(std::move(*parsed));
  engine::Debug::Logf("Updater: server patch list {} with {} bundles{}",
                      serverPatchList->version.value_or(""),
                      serverPatchList->abList ? serverPatchList->abList->size() : 0,
                      signingKey.empty() ? "" : " (signature verified)");
  Compare();
}

void Updater::Compare() {
  state_ = State::Comparing;
  auto serverVersion = VersionOf(*serverPatchList);
  auto localVersion = VersionOf(*localPatchList);
  if (!serverVersion || !localVersion) {
    engine::Debug::LogErrorf("Updater: patch list version \"{}\" does not parse; update skipped",
                             serverPatchList->version.value_or(""));
    CompleteUpdate();
    return;
  }
  if (!(*serverVersion > *localVersion)) {
    CompleteUpdate();
    return;
  }
  static const std::vector<ABObj> none;
  const std::vector<ABObj>& storedEntries = localPatchList->abList ? *localPatchList->abList : none;
  for (const ABObj& entry : serverPatchList->abList ? *serverPatchList->abList : none) {
    const std::string hash = entry.Hash.value_or("");
    if (auto problem = BundleHash::Problem(hash)) {
      // A name that could leave the patch folder makes the whole list untrustworthy.
      engine::Debug::LogErrorf("Updater: bundle {} has a bad Hash \"{}\" ({}); update skipped",
                               entry.ABName.value_or(""), hash, *problem);
      ABDownQueue.clear();
      CompleteUpdate();
      return;
    }
    const ABObj* stored = nullptr;
    for (const ABObj& s : storedEntries) {
      if (s.ABName == entry.ABName) {
        stored = &s;
        break;
      }
    }
    if (!stored || stored->Hash != entry.Hash) ABDownQueue.push_back(entry);
  }
  if (ABDownQueue.empty()) {
    localPatchList = serverPatchList;
    CompleteUpdate();
    return;
  }
  state_ = State::Downloading;
  engine::Debug::Logf("Updater: {} bundles to download", ABDownQueue.size());
  StartCoroutine(DownloadBundle(ABDownQueue.front()));
}

engine::Routine Updater::DownloadBundle(ABObj entry) {
  const std::string hash = entry.Hash.value_or("");
  for (;;) {
    wwwAsset = engine::WebRequest::Get(url + "/" + hash)->SendWebRequest();
    auto request = wwwAsset;
    engine::Debug::Logf("Updater: downloading {}", entry.ABName.value_or(""));
    int reported = 0;
    while (!request->isDone()) {
      // One progress line per quarter, so a long download shows it is moving.
      int quarter = static_cast<int>(request->downloadProgress() * 4);
      if (quarter > reported && quarter < 4) {
        reported = quarter;
        engine::Debug::Logf("Updater: {} {}%", entry.ABName.value_or(""), quarter * 25);
      }
      co_await engine::WaitFrame{};
    }
    if (!request->error().empty()) {
      engine::Debug::LogWarningf("Updater: download of {} failed ({}); retrying", entry.ABName.value_or(""),
                                 request->error());
      continue;
    }
    if (!BundleHash::Matches(hash, request->text())) {
      engine::Debug::LogWarningf("Updater: {} does not match its Hash; retrying", entry.ABName.value_or(""));
      continue;
    }
    try {
      SaveFile(hash, request->text());
    } catch (const std::exception& e) {
      // A full or read-only disk would fail every retry alike: stop here rather than spin.
      engine::Debug::LogError(std::string("Updater: ") + e.what());
      state_ = State::Stopped;
      co_return;
    }
    engine::Debug::Logf("Updater: {} 100% ({} bytes, {} of {})", entry.ABName.value_or(""),
                        request->text().size(), downloaded_ + 1, downloaded_ + ABDownQueue.size());
    ++downloaded_;
    break;
  }
  ABDownQueue.pop_front();
  if (!ABDownQueue.empty()) FaultPoint("between");
  if (ABDownQueue.empty()) {
    localPatchList = serverPatchList;
    CompleteUpdate();
  } else {
    StartCoroutine(DownloadBundle(ABDownQueue.front()));
  }
}

void Updater::SaveFile(const std::string& hash, const std::string& body) {
  // Hash was validated: its directories are word-character names, created one level at a time.
  fs::path dir(path);
  std::string_view rest(hash);
  for (size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1)) {
    dir /= std::string(rest.substr(0, slash));
    std::error_code ec;
    fs::create_directory(dir, ec);
  }
  FaultPoint("body", path + "/" + hash, body);
  // Bodies go to the disk together, once, before the list that names them (CompleteUpdate): until
  // then the stored list names only older files, so a power cut loses nothing it relies on.
  WriteFileAtomically(path + "/" + hash, body, Flush::Later);
}

void Updater::CompleteUpdate() {
  state_ = State::Complete;
  SetProgress("(100%)", 1);
  AssetManager::SetPatch(localPatchList);
  try {
    std::string list = localPatchList->ToJson(true);
    FaultPoint("list", path + "/" + patchListName, list);
    // Only a run that stored bodies has anything of its own to bring to the disk first.
    if (downloaded_ > 0) FlushFileSystem(path);
    WriteFileAtomically(path + "/" + patchListName, list);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Updater: cannot store the patch list: ") + e.what());
  }
  engine::Debug::Logf("Updater: patch list {} in use ({} patched bundles)",
                      localPatchList->version.value_or(""),
                      localPatchList->abList.value_or(std::vector<ABObj>{}).size());
  Invoke("DoNext", 0.02);
}

void Updater::DoNext() {
  state_ = State::InitialisingSdk;
  std::weak_ptr<Updater> self = std::static_pointer_cast<Updater>(shared_from_this());
  if (!TheSdk().Init) {
    engine::Debug::LogError("Updater: no SDK manager is wired; call Updater::SetSdk at start-up");
    return;
  }
  TheSdk().Init([self] {
    auto updater = self.lock();
    if (!updater || engine::IsNull(updater)) return;
    engine::Debug::Log("Updater: SDK initialised");
    // A missing check counts as present, as a failed check does.
    if (!TheSdk().IsObbExist || TheSdk().IsObbExist(0)) {
      updater->state_ = State::MainScene;
      engine::Debug::Log("Updater: loading Main");
      engine::SceneManager::LoadScene("Main");
      return;
    }
    updater->state_ = State::Asking;
    engine::Debug::Log("Updater: the expansion file is missing; asking to download it");
    size_t box = engine::Application::systemLanguage() == "ChineseSimplified" ? 0 : 1;
    if (box < updater->permissionBoxs.size() && updater->permissionBoxs[box]) {
      updater->permissionBoxs[box]->SetActive(true);
    }
  });
}

void Updater::DownloadObb() {
  state_ = State::DownloadingExpansion;
  SetProgress("0%", 0.01f);
  std::weak_ptr<Updater> self = std::static_pointer_cast<Updater>(shared_from_this());
  if (!TheSdk().DownloadObb) {
    engine::Debug::LogError("Updater: no SDK manager is wired; call Updater::SetSdk at start-up");
    return;
  }
  TheSdk().DownloadObb(
      [self](int32_t) {
        if (auto updater = self.lock()) updater->state_ = State::Relaunching;
        if (TheSdk().Relaunch) TheSdk().Relaunch();
      },
      [self](int64_t downloaded, int64_t total) {
        auto updater = self.lock();
        if (!updater) return;
        float fraction = total > 0 ? static_cast<float>(downloaded) / static_cast<float>(total) : 0.0f;
        if (fraction > 1) fraction = 1;
        updater->SetProgress(fmt::format("{0}%", static_cast<int>(fraction * 100)), fraction);
      });
}

}  // namespace MyUtils
