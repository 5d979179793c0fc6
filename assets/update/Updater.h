// `MyUtils.Updater`, the component that drives the start-up scene: before anything loads assets it
// brings the patched bundles up to date from the patch server, records the new list and hands it to
// the asset manager, then initialises the platform SDK and moves on to the main scene (or asks for the
// expansion file first).
//
// What reaches the disk is checked first: every Hash must be a relative word-character path ending in
// a SHA-256 digest, every body must match its digest, and when the settings hold a patch-signing key
// the served list must carry a valid signature. Files are written to a temporary name and renamed, and
// the stored list changes only at completion, so an interrupted run leaves the previous set intact.
//
// Up to "updaterConcurrentDownloads" bundles (4 when not set; 1 fetches them one after another in the
// list's order) are fetched at once, each hashed while it arrives and stored as soon as it arrives
// (also while the loop waits between frames), its slot then taking the next entry at once. Bodies are brought
// to the disk, file by file with their folders, before the list that names them, which stays the one point
// where the new set takes over.
//
// A step that fails (the list request, a bundle request, a write) is tried again without limit, after
// pauses that double up to a ceiling (RetryBackoff), while the start-up screen says what it waits for;
// the log has one line when a step starts failing and one when it recovers. A body an earlier run
// stored under its Hash is kept, so an interrupted update resumes, and a list is handed to the asset
// manager only once it is stored.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Patch.h"
#include "assets/update/RetryBackoff.h"
#include "crypto/Sha256.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Text;
class Scrollbar;
class WebRequest;
}  // namespace engine

namespace MyUtils {

class Updater : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "MyUtils.Updater";
  // The settings key of the Base64 Ed25519 public key that served patch lists must be signed with.
  static constexpr const char* SIGNING_KEY_SETTING = "patchSigningPublicKey";
  // The settings key of how many bundles are fetched at once.
  static constexpr const char* CONCURRENT_DOWNLOADS_SETTING = "updaterConcurrentDownloads";
  static constexpr int DEFAULT_CONCURRENT_DOWNLOADS = 4;

  enum class State {
    Reading,
    FetchingList,
    // A step failed; the same step is tried again once a pause has passed.
    Waiting,
    Comparing,
    Downloading,
    // Writing the new list: it is adopted only once it is on the disk.
    Storing,
    Complete,
    InitialisingSdk,
    Asking,
    DownloadingExpansion,
    Relaunching,
    MainScene
  };

  // Wired in the scene; empty ones are taken from the settings "patchServer", "area" and
  // "packageVersion" at start.
  std::string rawUrl;
  std::string areaId;
  std::string version;
  std::shared_ptr<engine::Text> text;
  std::shared_ptr<engine::Scrollbar> sb;
  std::shared_ptr<engine::Text> Ver;
  std::vector<std::shared_ptr<engine::GameObject>> permissionBoxs;

  // Runtime state.
  std::string url;
  std::string path;
  std::string patchListName = "patchList.json";
  std::shared_ptr<Patch> localPatchList;
  std::shared_ptr<Patch> serverPatchList;
  // Entries still to fetch, not yet started, in the list's order.
  std::deque<ABObj> ABDownQueue;
  // The oldest fetch in flight, whose progress the start-up screen shows.
  std::shared_ptr<engine::WebRequest> wwwAsset;

  std::string TypeName() const override { return TYPE_NAME; }
  void Start() override;
  void Update() override;
  void Transfer(engine::Fields& fields) override;

  // Starts the expansion-file download (the permission boxes' button calls it).
  void DownloadObb();
  // Runs 0.02 s after completion: initialise the SDK, then the main scene or the permission box.
  void DoNext();

  State state() const { return state_; }

  // What the updater needs of the SDK manager once the bundles are current. The application wires
  // these to `SDKManager` at start-up; tests wire their own.
  struct Sdk {
    std::function<void(std::function<void()>)> Init;
    std::function<bool(int)> IsObbExist;
    std::function<void(std::function<void(int32_t)>, std::function<void(int64_t, int64_t)>)> DownloadObb;
    std::function<void()> Relaunch;
    // Starts what Init will need (the platform side) off the main thread while the update runs; the
    // updater calls it as it starts.
    std::function<void()> Prepare;
  };
  static void SetSdk(Sdk sdk);

  // Called at the points of an update where losing power does the most harm: "body" just before a
  // downloaded bundle is stored, "between" after one bundle is stored and before the next is fetched,
  // "list" just before the new list is stored. `file` and `bytes` are what is about to be written there
  // (empty for "between"). Crash tests install one that ends the process; none is installed otherwise.
  using FaultHook = std::function<void(const char* point, const std::string& file, std::string_view bytes)>;
  static void SetFaultHook(FaultHook hook);
  // Registers the type by name for scenes.
  static void Register();

 private:
  // What a failing step tells the player while it waits to be tried again.
  enum class Notice { NoServer, NoDownload, NoSpace };

  void ReadStoredList();
  void RemoveStaleTemporaries();
  engine::Routine DownloadList();
  void Compare();
  // One fetch in flight (or being stored), in the order they started.
  struct Slot {
    std::shared_ptr<engine::WebRequest> request;
    // Stored as soon as it arrived, between frames: its place went to the next entry then, and its
    // routine only reports it at the frame.
    bool storedOnArrival = false;
    size_t settledAs = 0;  // its number among the bundles settled by this run, from 1
  };
  // Starts fetches from the queue until the slots are full; completes once nothing is left, unless
  // `mayComplete` is false (while a body is stored on arrival, between frames: the routine of that
  // bundle completes the update at its frame).
  void FillSlots(bool mayComplete = true);
  // A fetch that arrived with a body matching its Hash is stored at once, so the next entry need not
  // wait for a frame to be requested; any failure is left to the bundle's routine, which tries again.
  void StoreOnArrival(Slot& slot, const engine::WebRequest& request, const std::string& hash,
                      Sha256Stream& digest);
  // A bundle is stored (or was already): it leaves the slots and the progress moves to the next.
  void Settle(Slot& slot, const std::string& file);
  engine::Routine DownloadBundle(ABObj entry, std::shared_ptr<Slot> slot);
  // A failed step's pause: a fetch that fails while another step's pause is under way waits for that
  // one and then tries again, so several fetches failing together grow the pause once, not each.
  engine::Routine PauseAfterFailure(Notice notice, std::string failing, std::string error);
  bool AlreadyStored(const std::string& hash) const;
  void SaveFile(const std::string& hash, const std::string& body);
  void CompleteUpdate();
  engine::Routine StoreAndAdopt();
  engine::Routine WaitToRetry(Notice notice, std::string failing, std::string error);
  // `step` (as given to WaitToRetry) works again; only the step that is failing resets the pauses.
  void Recovered(const std::string& step, const std::string& done);
  void ShowRetry();
  void SetProgress(const std::string& label, float fraction);
  void ClearPatchFolder();

  State state_ = State::Reading;
  size_t downloaded_ = 0;  // bundles settled by this run (fetched or found stored), for the progress lines
  size_t toSettle_ = 0;    // bundles the server list needs that the stored one lacks
  size_t concurrent_ = DEFAULT_CONCURRENT_DOWNLOADS;
  std::vector<std::shared_ptr<Slot>> slots_;  // fetches in flight, oldest first
  std::vector<std::string> settledFiles_;     // bodies of the new list, to flush before the list
  bool completing_ = false;
  size_t pendingReports_ = 0;  // bundles stored on arrival whose routine has not reported them yet
  Patch keptList_;             // the list as it was on the disk at start, which needs no storing again
  RetryBackoff backoff_{RetryBackoff::DEFAULT_INITIAL_SECONDS, RetryBackoff::DEFAULT_MAX_SECONDS};
  double retryAt_ = -1;  // unscaled game time of the next try while waiting, else negative
  Notice notice_ = Notice::NoServer;
  std::string failing_;       // what the step under way failed to do, as logged
  std::string failingError_;  // why, as last logged
};

}  // namespace MyUtils
