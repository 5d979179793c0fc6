#include "assets/update/Updater.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "assets/PatchIntegrity.h"
#include "crypto/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invokables.h"
#include "engine/core/Log.h"
#include "engine/core/NameForLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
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

constexpr const char* VERSION_FORM =
    "two to four dot-separated whole numbers, each at most 18446744073709551615";

// An address as the log may show it: user information, a query and a fragment can carry credentials
// or tokens, so they are left out.
std::string AddressForLog(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  const size_t scheme = address.find("://");
  const size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t hostEnd = std::min(address.find('/', hostStart), address.size());
  const size_t at = address.substr(hostStart, hostEnd - hostStart).rfind('@');
  if (at == std::string_view::npos) return std::string(address);
  return std::string(address.substr(0, hostStart)) + std::string(address.substr(hostStart + at + 1));
}

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A temporary file of WriteFileAtomically for one of our files: "." + the final name + "." + the six
// letters or digits mkstemp puts in, where the final name is the list's or a bundle digest.
bool IsOurTemporary(const std::string& name, const std::string& listName) {
  if (name.size() < 9 || name.front() != '.') return false;
  const size_t dot = name.size() - 7;
  if (name[dot] != '.' ||
      !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(), IsLetterOrDigit))
    return false;
  const std::string target = name.substr(1, dot - 1);
  return target == listName || !BundleHash::Problem(target);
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
  // The platform side starts on a worker while the list and bundles download, so the SDK
  // initialisation after them waits for it only if it is slower than the update.
  if (TheSdk().Prepare) TheSdk().Prepare();
  backoff_ = RetryBackoff::FromSettings();
  concurrent_ = static_cast<size_t>(
      std::max(1, engine::Settings::GetInt(CONCURRENT_DOWNLOADS_SETTING, DEFAULT_CONCURRENT_DOWNLOADS)));
  ReadStoredList();
  if (Ver) Ver->SetText(fmt::format("ver:{0} res:{1}", version, localPatchList->version.value_or("")));
  state_ = State::FetchingList;
  StartCoroutine(DownloadList());
  if (text) text->SetText("(0%)");
}

void Updater::Update() {
  if (retryAt_ >= 0) {
    ShowRetry();
    return;
  }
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

void Updater::RemoveStaleTemporaries() {
  // Only this updater writes here, and it has not started writing yet: every temporary file of ours is
  // a leftover of a run that was killed part-way through a write.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (fs::is_regular_file(it->symlink_status(ec)) &&
        IsOurTemporary(it->path().filename().string(), patchListName)) {
      stale.push_back(it->path());
    }
  }
  size_t removed = 0;
  for (const fs::path& file : stale)
    removed += fs::remove(file, ec) ? 1 : 0;
  if (removed > 0)
    engine::Debug::Logf("Updater: removed {} temporary files left by an interrupted run", removed);
}

void Updater::ReadStoredList() {
  std::error_code ec;
  fs::create_directories(path, ec);
  RemoveStaleTemporaries();
  const fs::path stored = fs::path(path) / patchListName;
  auto packageVersion = PatchVersion::Parse(version);
  if (!packageVersion)
    engine::Debug::LogErrorf("Updater: the package version \"{}\" is not a version number ({})", version,
                             VERSION_FORM);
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
      keptList_ = *localPatchList;
      engine::Debug::Logf("Updater: stored patch list {} kept", *localPatchList->version);
      return;
    }
    ClearPatchFolder();
  }
  localPatchList = std::make_shared<Patch>(version, std::vector<ABObj>{});
  // With no list on the disk the package's bundles are in use: the same as this empty list.
  keptList_ = *localPatchList;
  engine::Debug::Logf("Updater: no newer stored patch list; package version {} in use", version);
}

engine::Routine Updater::DownloadList() {
  const std::string listUrl = url + "/" + patchListName;
  std::shared_ptr<engine::WebRequest> request;
  for (;;) {
    request = engine::WebRequest::Get(listUrl)->SendWebRequest();
    co_await engine::WaitFor(request);
    if (request->error().empty()) break;
    // Without the list nothing can say whether the bundles are current, and a server may be down for
    // a minute at boot: keep asking, ever less often.
    co_await WaitToRetry(Notice::NoServer, "fetch the patch list from " + AddressForLog(listUrl),
                         request->error());
  }
  if (backoff_.failures() > 0 && text) text->SetText("(0%)");
  Recovered("fetch the patch list from " + AddressForLog(listUrl), "fetched the patch list");
  const std::string served = request->text();

  const std::string signingKey = engine::Settings::Get(SIGNING_KEY_SETTING);
  if (!signingKey.empty()) {
    auto sigRequest = engine::WebRequest::Get(listUrl + ".sig")->SendWebRequest();
    co_await engine::WaitFor(sigRequest);
    if (!sigRequest->error().empty() || !PatchSignature::Verify(served, sigRequest->text(), signingKey)) {
      engine::Debug::LogErrorf(
          "Updater: the patch list of {} has no valid signature ({}); update skipped", AddressForLog(url),
          sigRequest->error().empty() ? "signature does not match" : sigRequest->error());
      CompleteUpdate();
      co_return;
    }
  }

  // The served list starts with a byte-order mark, skipped unread.
  auto parsed = TryParse(served.size() >= 3 ? std::string_view(served).substr(3) : std::string_view());
  if (!parsed) {
    engine::Debug::LogErrorf("Updater: the patch list of {} is not a patch list; update skipped",
                             AddressForLog(url));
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
    engine::Debug::LogErrorf(
        "Updater: patch list version \"{}\" is not a version number ({}); update skipped",
        serverPatchList->version.value_or(""), VERSION_FORM);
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
                               engine::NameForLog(entry.ABName.value_or("")), engine::NameForLog(hash),
                               *problem);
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
  toSettle_ = ABDownQueue.size();
  engine::Debug::Logf("Updater: {} bundles to download", ABDownQueue.size());
  FillSlots();
}

void Updater::FillSlots(bool mayComplete) {
  // A fetch of an entry that is stored already settles at once and calls back here: the loop re-reads
  // the queue every time round.
  while (slots_.size() < concurrent_ && !ABDownQueue.empty() && !completing_) {
    auto slot = std::make_shared<Slot>();
    slots_.push_back(slot);
    ABObj entry = std::move(ABDownQueue.front());
    ABDownQueue.pop_front();
    StartCoroutine(DownloadBundle(std::move(entry), std::move(slot)));
  }
  if (mayComplete && ABDownQueue.empty() && slots_.empty() && !completing_ && pendingReports_ == 0) {
    completing_ = true;
    localPatchList = serverPatchList;
    CompleteUpdate();
  }
}

namespace {

// Pieces and the body can only differ if the body was started over; the body is what counts.
bool BodyMatches(const std::string& hash, const engine::WebRequest& request, Sha256Stream& digest) {
  return digest.size() == request.text().size() ? BundleHash::Digest(hash) == Sha256::Hex(digest.Finish())
                                                : BundleHash::Matches(hash, request.text());
}

}  // namespace

void Updater::StoreOnArrival(Slot& slot, const engine::WebRequest& request, const std::string& hash,
                             Sha256Stream& digest) {
  if (completing_ || !request.error().empty() || !BodyMatches(hash, request, digest)) return;
  try {
    SaveFile(hash, request.text());
  } catch (const std::exception&) {
    return;
  }
  slot.storedOnArrival = true;
  ++pendingReports_;
  Settle(slot, path + "/" + hash);
}

void Updater::Settle(Slot& slot, const std::string& file) {
  settledFiles_.push_back(file);
  slot.settledAs = ++downloaded_;
  std::erase_if(slots_, [&](const std::shared_ptr<Slot>& s) { return s.get() == &slot; });
  // The screen follows the oldest fetch still in flight (the last one, finished, once none is).
  if (!slots_.empty() && slots_.front()->request) wwwAsset = slots_.front()->request;
  if (!ABDownQueue.empty() || !slots_.empty()) FaultPoint("between");
  FillSlots(!slot.storedOnArrival);
}

engine::Routine Updater::DownloadBundle(ABObj entry, std::shared_ptr<Slot> slot) {
  const std::string hash = entry.Hash.value_or("");
  // For log lines and the start-up screen only: a served name may be of any length.
  const std::string name = engine::NameForLog(entry.ABName.value_or(""));
  const std::string file = path + "/" + hash;
  if (AlreadyStored(hash)) {
    // An interrupted or failed run got this far already: resume rather than start over.
    engine::Debug::Logf("Updater: {} is already stored ({} of {})", name, downloaded_ + 1, toSettle_);
    Settle(*slot, file);
    co_return;
  }
  const std::string address = url + "/" + hash;
  const std::string fetchStep = "download " + name + " from " + AddressForLog(address);
  std::shared_ptr<engine::WebRequest> request;
  engine::Debug::Logf("Updater: downloading {}", name);
  std::weak_ptr<Updater> self = std::static_pointer_cast<Updater>(shared_from_this());
  for (;;) {
    auto fetch = engine::WebRequest::Get(address);
    // A large bundle on a slow link may take longer than any whole-request limit; only a
    // transfer that stops moving (the stall limit) or never connects is given up and retried.
    fetch->SetTimeout(0);
    // Hashed while it arrives, so storing it only compares digests.
    auto digest = std::make_shared<Sha256Stream>();
    fetch->OnBodyPiece([digest](std::string_view piece) { digest->Update(piece); });
    fetch->OnArrived(
        [self, weakSlot = std::weak_ptr<Slot>(slot), weakFetch = std::weak_ptr(fetch), digest, hash] {
          auto updater = self.lock();
          auto arrivedSlot = weakSlot.lock();
          auto arrived = weakFetch.lock();
          if (updater && !engine::IsNull(updater) && arrivedSlot && arrived)
            updater->StoreOnArrival(*arrivedSlot, *arrived, hash, *digest);
        });
    request = fetch->SendWebRequest();
    slot->request = request;
    if (slots_.front() == slot) wwwAsset = request;
    int reported = 0;
    while (!request->isDone()) {
      // One progress line per quarter, so a long download shows it is moving.
      int quarter = static_cast<int>(request->downloadProgress() * 4);
      if (quarter > reported && quarter < 4) {
        reported = quarter;
        engine::Debug::Logf("Updater: {} {}%", name, quarter * 25);
      }
      co_await engine::WaitFrame{};
    }
    if (slot->storedOnArrival) break;
    std::string problem = request->error();
    if (problem.empty() && !BodyMatches(hash, *request, *digest))
      problem = "the body does not match its Hash";
    if (problem.empty()) break;
    co_await PauseAfterFailure(Notice::NoDownload, fetchStep, problem);
  }
  Recovered(fetchStep, "downloaded " + name);
  const std::string storeStep = "store " + name;
  while (!slot->storedOnArrival) {
    std::string problem;
    try {
      SaveFile(hash, request->text());
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (problem.empty()) break;
    // The body stays in memory: only the write is tried again, once space may have been freed.
    co_await PauseAfterFailure(Notice::NoSpace, storeStep, problem);
  }
  Recovered(storeStep, "stored " + name);
  if (slot->storedOnArrival) {
    engine::Debug::Logf("Updater: {} 100% ({} bytes, {} of {})", name, request->text().size(),
                        slot->settledAs, toSettle_);
    --pendingReports_;
    FillSlots();
  } else {
    engine::Debug::Logf("Updater: {} 100% ({} bytes, {} of {})", name, request->text().size(),
                        downloaded_ + 1, toSettle_);
    Settle(*slot, file);
  }
}

engine::Routine Updater::PauseAfterFailure(Notice notice, std::string failing, std::string error) {
  if (retryAt_ >= 0) {
    while (retryAt_ >= 0)
      co_await engine::WaitFrame{};
    co_return;
  }
  co_await WaitToRetry(notice, std::move(failing), std::move(error));
}

bool Updater::AlreadyStored(const std::string& hash) const {
  std::error_code ec;
  const fs::path file = fs::path(path) / hash;
  return fs::is_regular_file(file, ec) && BundleHash::Matches(hash, ReadWholeFile(file));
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
  state_ = State::Storing;
  StartCoroutine(StoreAndAdopt());
}

engine::Routine Updater::StoreAndAdopt() {
  // The list found on the disk at start names files that are there. Any other must be stored before
  // the asset manager loads by it: a run that went on with a list only in memory would fall back to
  // the older one at the next start.
  const bool onDiskAlready = *localPatchList == keptList_;
  for (;;) {
    std::string problem;
    try {
      std::string list = localPatchList->ToJson(true);
      FaultPoint("list", path + "/" + patchListName, list);
      // Only a run that settled bodies has anything of its own to bring to the disk first: the ones it
      // wrote, and the ones an interrupted run wrote that may not have reached the disk yet.
      if (!settledFiles_.empty()) FlushFiles(settledFiles_, path);
      WriteFileAtomically(path + "/" + patchListName, list);
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (problem.empty()) break;
    if (onDiskAlready) {
      engine::Debug::LogErrorf("Updater: cannot write the patch list back ({}); the stored one still holds",
                               problem);
      break;
    }
    co_await WaitToRetry(Notice::NoSpace, "store the patch list", problem);
  }
  Recovered("store the patch list", "stored the patch list");
  state_ = State::Complete;
  SetProgress("(100%)", 1);
  AssetManager::SetPatch(localPatchList);
  engine::Debug::Logf("Updater: patch list {} in use ({} patched bundles)",
                      localPatchList->version.value_or(""),
                      localPatchList->abList.value_or(std::vector<ABObj>{}).size());
  Invoke("DoNext", 0.02);
}

engine::Routine Updater::WaitToRetry(Notice notice, std::string failing, std::string error) {
  const State resume = state_;
  const double pause = backoff_.NextPause();
  // One line when a step starts failing (and when the reason changes), not one per try.
  if (failing != failing_) {
    engine::Debug::LogErrorf(
        "Updater: cannot {} ({}); trying again in {:.1f} s, then after growing pauses of up "
        "to {} s",
        failing, error, pause, backoff_.maxSeconds());
  } else if (error != failingError_) {
    engine::Debug::LogErrorf("Updater: still cannot {}, now: {}", failing, error);
  }
  failing_ = std::move(failing);
  failingError_ = std::move(error);
  notice_ = notice;
  state_ = State::Waiting;
  retryAt_ = engine::Time::unscaledTime() + pause;
  ShowRetry();
  // Unscaled, so a script that pauses the game does not stop the update.
  co_await engine::WaitSecondsRealtime{pause};
  retryAt_ = -1;
  state_ = resume;
  // Until the try shows progress (or fails again), the screen says it is under way.
  ShowRetry();
}

void Updater::Recovered(const std::string& step, const std::string& done) {
  // With several fetches in flight, another one working says nothing of the one that fails.
  if (!failing_.empty() && failing_ != step) return;
  if (backoff_.failures() > 0)
    engine::Debug::Logf("Updater: {} after {} tries", done, backoff_.failures() + 1);
  backoff_.Reset();
  failing_.clear();
  failingError_.clear();
}

void Updater::ShowRetry() {
  if (!text) return;
  std::string shown;
  switch (notice_) {
    case Notice::NoServer:
      shown = "Cannot reach the update server";
      break;
    case Notice::NoDownload:
      shown = "Cannot download the update";
      break;
    case Notice::NoSpace:
      shown = "Cannot save the update (is the storage full?)";
      break;
  }
  if (retryAt_ < 0) {
    shown += ", trying again now";
  } else {
    const double left = retryAt_ - engine::Time::unscaledTime();
    shown += fmt::format(", trying again in {} s", std::max(1, static_cast<int>(std::ceil(left))));
  }
  if (text->text() != shown) text->SetText(shown);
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
