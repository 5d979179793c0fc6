// The hot updater against a real HTTP server on loopback: what it downloads, what it keeps, what it
// refuses, and what it leaves on disk.
#include "assets/update/Updater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "UpdaterFixture.h"
#include "assets/AssetManager.h"
#include "assets/PatchIntegrity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "support/HttpTestServer.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::ABObj;
using MyUtils::BundleHash;
using MyUtils::Patch;
using MyUtils::Updater;

// What the patch server serves, by request path; a path may serve a few wrong bodies first.
class PatchSite {
 public:
  void Put(const std::string& path, std::string body, int wrongFirst = 0) {
    std::lock_guard lock(mutex_);
    files_[path] = {std::move(body), wrongFirst};
  }
  // Serves path over a slow link: the body arrives in pieces for about half a second.
  void Slow(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_[path].slow = true;
  }
  int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }
  testsupport::HttpReply Answer(const testsupport::HttpExchange& exchange) {
    std::lock_guard lock(mutex_);
    ++requests_[exchange.target];
    auto it = files_.find(exchange.target);
    if (it == files_.end()) return {404, "not found"};
    if (it->second.wrongFirst > 0) {
      --it->second.wrongFirst;
      return {200, "corrupted " + it->second.body};
    }
    testsupport::HttpReply reply{200, it->second.body};
    if (it->second.slow) {
      reply.mode = testsupport::HttpReply::Mode::Trickle;
      reply.trickleChunks = 5;
      reply.trickleGapMs = 100;
    }
    return reply;
  }

 private:
  struct File {
    std::string body;
    int wrongFirst = 0;
    bool slow = false;
  };
  mutable std::mutex mutex_;
  std::map<std::string, File> files_;
  std::map<std::string, int> requests_;
};

class UpdaterTest : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    server = std::make_unique<testsupport::HttpTestServer>(
        [this](const testsupport::HttpExchange& e) { return site.Answer(e); });
  }

  void TearDown() override {
    server.reset();
    UpdaterFixture::TearDown();
  }

  std::string Base() const { return "/patch/area_7/1.0.0/android/"; }

  // A bundle body and its entry, served under its Hash.
  ABObj Serve(const std::string& name, const std::string& body, const std::string& dirs = "",
              int wrongFirst = 0) {
    std::string hash = dirs + BundleHash::Sha256Hex(body);
    site.Put(Base() + hash, body, wrongFirst);
    return ABObj(name, hash, std::vector<std::string>{});
  }

  void ServeList(const Patch& list) { site.Put(Base() + "patchList.json", list.ToJson(true)); }

  void StoreList(const Patch& list) {
    fs::create_directories(patchDir);
    std::ofstream(patchDir / "patchList.json", std::ios::binary) << list.ToJson(true);
  }

  std::shared_ptr<Updater> Start(const std::string& rawUrl = "") {
    return UpdaterFixture::Start(rawUrl.empty() ? server->Url("") : rawUrl);
  }

  // Back to a device that never ran the updater, for the next case of a table.
  void NewDevice() {
    if (updater) StopUpdater();
    fs::remove_all(root / "data");
    MyUtils::AssetManager::ResetForTests();
    std::lock_guard lock(logMutex);
    logs.clear();
    errors.clear();
  }

  PatchSite site;
  std::unique_ptr<testsupport::HttpTestServer> server;
};

TEST_F(UpdaterTest, FirstStartDownloadsEveryEntryOfANewerListAndPublishesIt) {
  ABObj scripts = Serve("scripts/lua.ab", "new scripts");
  ABObj ui = Serve("ui.ab", "new ui");
  Patch server("1.0.1", std::vector<ABObj>{scripts, ui});
  ServeList(server);

  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(updater->state(), State::Complete);
  EXPECT_EQ(Read(patchDir / *scripts.Hash), "new scripts");
  EXPECT_EQ(Read(patchDir / *ui.Hash), "new ui");
  EXPECT_EQ(StoredList(), server);
  EXPECT_EQ(Read(patchDir / "patchList.json").substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_TRUE(MyUtils::AssetManager::GetPatch());
  EXPECT_EQ(*MyUtils::AssetManager::GetPatch(), server);
  EXPECT_EQ(updater->text->text(), "(100%)");
  EXPECT_FLOAT_EQ(updater->sb->size(), 1);
  EXPECT_EQ(updater->Ver->text(), "ver:1.0.0 res:1.0.0");
}

// Bundles are fetched a few at a time: never more than the setting allows (1 is one after another in
// the list's order), a freed slot takes the next entry, and the start-up screen shows the oldest fetch
// in flight. The server holds every bundle's answer until the test lets them go.
TEST_F(UpdaterTest, FetchesAtMostTheSetNumberOfBundlesAtOnceAndShowsTheOldest) {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::string> arrived;
  std::map<std::string, std::string> bodies;
  testsupport::HttpTestServer gated([&](const testsupport::HttpExchange& e) {
    std::unique_lock lock(mutex);
    auto it = bodies.find(e.target);
    if (it == bodies.end()) return testsupport::HttpReply{404};
    if (e.target.find("patchList") == std::string::npos) {
      arrived.push_back(e.target);
      changed.wait(lock, [&] { return open; });
    }
    return testsupport::HttpReply{200, it->second};
  });
  // Lets held answers go however the case ends, so the server can stop.
  struct Opener {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& open;
    void Open() {
      std::lock_guard lock(mutex);
      open = true;
      changed.notify_all();
    }
    ~Opener() { Open(); }
  } opener{mutex, changed, open};

  std::vector<ABObj> entries;
  for (int i = 0; i < 5; ++i) {
    std::string body = "bundle " + std::to_string(i);
    entries.push_back(
        ABObj("b" + std::to_string(i) + ".ab", BundleHash::Sha256Hex(body), std::vector<std::string>{}));
    bodies[Base() + *entries.back().Hash] = body;
  }
  Patch list("1.0.1", entries);
  bodies[Base() + "patchList.json"] = list.ToJson(true);
  auto arrivedCount = [&] {
    std::lock_guard lock(mutex);
    return arrived.size();
  };

  for (int inFlight : {1, 3}) {
    SCOPED_TRACE(inFlight);
    NewDevice();
    {
      std::lock_guard lock(mutex);
      open = false;
      arrived.clear();
    }
    engine::Settings::Set(Updater::CONCURRENT_DOWNLOADS_SETTING, std::to_string(inFlight));
    UpdaterFixture::Start(gated.Url(""));
    ASSERT_TRUE(RunFrames([&] { return arrivedCount() == static_cast<size_t>(inFlight); }, 0, 0));
    // However long they are held, no more are asked for while every slot is taken.
    for (int frame = 0; frame < 50; ++frame)
      Frame(0);
    {
      std::lock_guard lock(mutex);
      std::vector<std::string> first;
      for (int i = 0; i < inFlight; ++i)
        first.push_back(Base() + *entries[static_cast<size_t>(i)].Hash);
      // Fetches in flight together reach the server in any order.
      std::vector<std::string> seen = arrived;
      std::sort(seen.begin(), seen.end());
      std::sort(first.begin(), first.end());
      EXPECT_EQ(seen, first);
    }
    ASSERT_TRUE(updater->wwwAsset);
    EXPECT_EQ(updater->wwwAsset->url(), gated.Url(Base() + *entries[0].Hash));
    opener.Open();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(updater->state(), State::Complete);
    EXPECT_EQ(StoredList(), list);
    for (const ABObj& entry : entries)
      EXPECT_TRUE(BundleHash::Matches(*entry.Hash, Read(patchDir / *entry.Hash))) << *entry.ABName;
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrived.size(), entries.size());
    if (inFlight == 1) {
      std::vector<std::string> inOrder;
      for (const ABObj& entry : entries)
        inOrder.push_back(Base() + *entry.Hash);
      EXPECT_EQ(arrived, inOrder);
    }
  }
}

// A body is stored the moment it arrives, also while the loop waits between frames, and the next
// entry is asked for then: one after another, a whole update's bodies come in without a frame. The
// list, the commit point, is written only at the frame that reports them.
TEST_F(UpdaterTest, BodiesAreStoredAndTheNextFetchedWhileTheLoopWaitsBetweenFrames) {
  std::vector<ABObj> entries;
  for (int i = 0; i < 5; ++i)
    entries.push_back(Serve("b" + std::to_string(i) + ".ab", "bundle body " + std::to_string(i)));
  Patch list("1.0.1", entries);
  ServeList(list);
  engine::Settings::Set(Updater::CONCURRENT_DOWNLOADS_SETTING, "1");
  Start();
  ASSERT_TRUE(RunFrames([&] { return Is(State::Downloading); }, 0, 0));

  auto stored = [&] {
    size_t n = 0;
    for (const ABObj& entry : entries)
      n += BundleHash::Matches(*entry.Hash, Read(patchDir / *entry.Hash)) ? 1 : 0;
    return n;
  };
  for (int wait = 0; wait < 500 && stored() < entries.size(); ++wait)
    engine::MainThread::WaitIdle(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
  EXPECT_EQ(stored(), entries.size());
  EXPECT_EQ(updater->state(), State::Downloading);
  EXPECT_FALSE(fs::exists(patchDir / "patchList.json"));
  for (const ABObj& entry : entries)
    EXPECT_EQ(site.Requests(Base() + *entry.Hash), 1) << *entry.ABName;

  Frame(0);
  EXPECT_EQ(updater->state(), State::Complete);
  EXPECT_EQ(StoredList(), list);
  EXPECT_EQ(Logged(engine::LogType::Log, {"b4.ab 100%", "5 of 5"}).size(), 1u);
}

TEST_F(UpdaterTest, ABundleOnASlowLinkIsNotCutByTheWholeRequestLimit) {
  // Longer in all than the whole-request limit, but never still: the download goes through once.
  engine::Settings::Set("web.timeoutSeconds", "0.2");
  ABObj big = Serve("big.ab", std::string(5000, 'b'));
  site.Slow(Base() + *big.Hash);
  ServeList(Patch("1.0.1", std::vector<ABObj>{big}));

  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(updater->state(), State::Complete);
  EXPECT_EQ(Read(patchDir / *big.Hash), std::string(5000, 'b'));
  EXPECT_EQ(site.Requests(Base() + *big.Hash), 1);
}

TEST_F(UpdaterTest, AStoredListNoNewerThanThePackageIsDeletedWithItsBundles) {
  StoreList(Patch("1.0.0", std::vector<ABObj>{}));
  std::ofstream(patchDir / "stale.bin") << "old";
  ServeList(Patch("1.0.0", std::vector<ABObj>{}));
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_FALSE(fs::exists(patchDir / "stale.bin"));
  EXPECT_EQ(StoredList(), Patch("1.0.0", std::vector<ABObj>{}));
}

TEST_F(UpdaterTest, AServerListOfTheSameVersionDownloadsNothingAndWritesTheLocalListBack) {
  ABObj kept = Serve("ui.ab", "kept ui");
  Patch stored("1.2.3", std::vector<ABObj>{kept});
  StoreList(stored);
  std::ofstream(patchDir / *kept.Hash, std::ios::binary) << "kept ui";
  ServeList(Patch("1.2.3", std::vector<ABObj>{Serve("ui.ab", "other ui")}));
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(updater->Ver->text(), "ver:1.0.0 res:1.2.3");
  EXPECT_EQ(StoredList(), stored);
  EXPECT_EQ(site.Requests(Base() + BundleHash::Sha256Hex("other ui")), 0);
}

TEST_F(UpdaterTest, SkipsUnchangedHashesAndDropsEntriesTheServerDropped) {
  ABObj same = Serve("same.ab", "same bytes");
  ABObj dropped = Serve("dropped.ab", "dropped bytes");
  StoreList(Patch("1.0.1", std::vector<ABObj>{same, dropped}));
  std::ofstream(patchDir / *dropped.Hash, std::ios::binary) << "dropped bytes";
  ABObj changed = Serve("changed.ab", "changed bytes");
  Patch server("1.0.2", std::vector<ABObj>{same, changed});
  ServeList(server);
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(site.Requests(Base() + *same.Hash), 0);
  EXPECT_EQ(site.Requests(Base() + *changed.Hash), 1);
  EXPECT_EQ(StoredList(), server);
  EXPECT_TRUE(fs::exists(patchDir / *dropped.Hash));
}

TEST_F(UpdaterTest, CreatesNestedHashFoldersAndFetchesACorruptBodyAgain) {
  ABObj nested = Serve("deep.ab", "deep bytes", "ab12/cd_3/", 2);
  ServeList(Patch("1.0.1", std::vector<ABObj>{nested}));
  Start();
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_TRUE(fs::is_directory(patchDir / "ab12" / "cd_3"));
  EXPECT_EQ(Read(patchDir / *nested.Hash), "deep bytes");
  EXPECT_EQ(site.Requests(Base() + *nested.Hash), 3);
  // Nothing but the final files: no temporary left behind.
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(patchDir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

// One bad object on the patch server: the client keeps trying, but after pauses that double (so a
// few requests in ten seconds, not one a frame), logs the failure once and the recovery once.
TEST_F(UpdaterTest, AFailingBundleIsFetchedAgainAfterGrowingPausesAndLoggedOncePerChange) {
  struct Case {
    const char* what;
    bool servedWrong;  // a body that does not match its Hash, rather than none at all
    const char* logged;
  };
  const Case cases[] = {
      {"answered 404", false, "404"},
      {"a body that does not match its Hash", true, "does not match"},
  };
  const double frame = 1.0 / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDevice();
    ABObj good = Serve("good.ab", "good bytes");
    const std::string body = std::string("bad bytes of ") + c.what;
    const std::string hash = BundleHash::Sha256Hex(body);
    const std::string target = Base() + hash;
    if (c.servedWrong) site.Put(target, body, 1 << 30);
    Patch list("1.0.1", std::vector<ABObj>{good, ABObj("bad.ab", hash, std::vector<std::string>{})});
    ServeList(list);
    Start();

    // Ten game-seconds at 60 frames a second; note when each new request shows at the server.
    std::vector<double> seen;
    std::set<std::string> notices;
    RunFrames(
        [&] {
          if (site.Requests(target) > static_cast<int>(seen.size()))
            seen.push_back(engine::Time::unscaledTime());
          if (Is(State::Waiting)) notices.insert(updater->text->text());
          return false;
        },
        frame, 10);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_LE(seen.size(), 6u);
    for (size_t i = 1; i < seen.size(); ++i) {
      // The i-th pause is at least half of 0.5 s doubled i - 1 times; a sighting lags by a frame or two.
      double shortest = 0.5 * 0.5 * std::pow(2.0, static_cast<double>(i - 1));
      EXPECT_GE(seen[i] - seen[i - 1], shortest - 2 * frame) << "pause " << i;
    }
    ASSERT_FALSE(notices.empty());
    for (const auto& notice : notices)
      EXPECT_TRUE(
          std::regex_match(notice, std::regex("Cannot download the update, trying again in [0-9]+ s")))
          << notice;
    auto failures = Logged(engine::LogType::Error, {"Updater:", "bad.ab"});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(server->Url(target)), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find(c.logged), std::string::npos) << failures[0];
    EXPECT_FALSE(MyUtils::AssetManager::GetPatch());

    site.Put(target, body);
    ASSERT_TRUE(RunUntilComplete());
    EXPECT_EQ(Read(patchDir / hash), body);
    EXPECT_EQ(StoredList(), list);
    EXPECT_EQ(Logged(engine::LogType::Error, {"bad.ab"}).size(), 1u);
    EXPECT_EQ(Logged(engine::LogType::Log, {"Updater:", "bad.ab", "after"}).size(), 1u);
  }
}

// The patch list cannot be fetched: the start-up screen says so and counts down to the next try, the
// log names the address (without what may be secret in it) once, and the update goes on once the list
// is there.
TEST_F(UpdaterTest, AFailingListRequestIsTriedAgainWhileTheScreenSaysSo) {
  // A port that was just free and is closed again refuses the connection.
  auto closed = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::StandardRoutes());
  const std::string closedUrl = closed->Url("");
  closed.reset();
  const std::string port = std::to_string(server->port());
  struct Case {
    const char* what;
    std::string rawUrl;
    std::string address;  // as the log must show it
    std::string served;   // where the list appears later; empty: it never does
    const char* reason;
  };
  const Case cases[] = {
      {"a missing list, the address with user information", "http://user:secret@127.0.0.1:" + port,
       server->Url(Base() + "patchList.json"), Base() + "patchList.json", "404"},
      {"a missing list, the address with a query", server->Url("/cdn?token=secret"), server->Url("/cdn"),
       "/cdn?token=secret" + Base() + "patchList.json", "404"},
      {"a refused connection", closedUrl, closedUrl + Base() + "patchList.json", "", ""},
  };
  const Patch list("1.0.1", std::vector<ABObj>{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDevice();
    Start(c.rawUrl);
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(Is(State::Waiting));
    // Counting down while it waits, and saying so while it tries again.
    const std::regex notice("Cannot reach the update server, trying again (in [0-9]+ s|now)");
    EXPECT_TRUE(std::regex_match(updater->text->text(), notice)) << updater->text->text();
    EXPECT_FALSE(RunFrames([&] { return !std::regex_match(updater->text->text(), notice); }, 0.1, 10))
        << updater->text->text();
    EXPECT_FALSE(MyUtils::AssetManager::GetPatch());
    EXPECT_FALSE(fs::exists(patchDir / "patchList.json"));

    auto failures = Logged(engine::LogType::Error, {"Updater:", c.address, c.reason});
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
    for (const auto& [type, message] : logs)
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    if (c.served.empty()) continue;

    site.Put(c.served, list.ToJson(true));
    ASSERT_TRUE(RunUntilComplete());
    EXPECT_EQ(StoredList(), list);
    EXPECT_EQ(Logged(engine::LogType::Log, {"Updater:", "patch list", "after"}).size(), 1u);
    EXPECT_LE(site.Requests(c.served), 7);
  }
}

// The disk refuses a write (a bundle's or the list's): the screen says so, the write is tried again
// after pauses without fetching anything again, and a list is adopted only once it is stored, in the
// same run or at the next start.
TEST_F(UpdaterTest, AWriteThatFailsIsTriedAgainAndOnlyAStoredListIsAdopted) {
  struct Case {
    const char* what;
    size_t bodySize;
    size_t nameSize;  // long bundle names make the list larger than the bodies
    bool restart;     // space comes back at the next start rather than during this run
  };
  const Case cases[] = {
      {"a bundle write, space again in the same run", 8192, 8, false},
      {"the list write, space again in the same run", 64, 2500, false},
      {"the list write, space again at the next start", 64, 2500, true},
  };
  const rlim_t limit = 4096;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDevice();
    std::vector<ABObj> entries;
    for (char tag : {'a', 'b'}) {
      entries.push_back(Serve(std::string(c.nameSize, tag) + ".ab", std::string(c.bodySize, tag) + c.what));
    }
    Patch list("1.0.1", entries);
    ServeList(list);
    auto full = std::make_unique<FileSizeLimit>(limit);
    Start();
    ASSERT_TRUE(RunUntilSettled());
    ASSERT_TRUE(Is(State::Waiting));
    EXPECT_TRUE(updater->text->text().starts_with("Cannot save the update")) << updater->text->text();
    EXPECT_FALSE(RunFrames([this] { return Is(State::Complete); }, 0.1, 10));
    EXPECT_EQ(Logged(engine::LogType::Error, {"Updater:", "cannot store"}).size(), 1u);
    EXPECT_FALSE(MyUtils::AssetManager::GetPatch());
    EXPECT_FALSE(fs::exists(patchDir / "patchList.json"));

    if (c.restart) {
      StopUpdater();
      full->Lift();
      Start();
    } else {
      full->Lift();
    }
    ASSERT_TRUE(RunUntilComplete());
    ASSERT_TRUE(MyUtils::AssetManager::GetPatch());
    EXPECT_EQ(*MyUtils::AssetManager::GetPatch(), list);
    EXPECT_EQ(StoredList(), list);
    for (const ABObj& entry : entries) {
      EXPECT_EQ(site.Requests(Base() + *entry.Hash), 1) << *entry.Hash;
      EXPECT_TRUE(BundleHash::Matches(*entry.Hash, Read(patchDir / *entry.Hash)));
    }
    if (!c.restart) {
      EXPECT_EQ(Logged(engine::LogType::Log, {"Updater:", "stored", "after"}).size(), 1u);
    }
  }
}

// What an earlier run stored under a Hash and still matches it is kept, so an interrupted update
// resumes; a file that does not match is fetched again.
TEST_F(UpdaterTest, ABodyAlreadyStoredUnderItsHashIsNotFetchedAgain) {
  ABObj old = Serve("ui.ab", "old ui");
  StoreList(Patch("1.0.1", std::vector<ABObj>{old}));
  std::ofstream(patchDir / *old.Hash, std::ios::binary) << "old ui";
  ABObj kept = Serve("ui.ab", "new ui");
  ABObj fresh = Serve("scripts/lua.ab", "new scripts");
  ABObj damaged = Serve("music.ab", "new music");
  std::ofstream(patchDir / *kept.Hash, std::ios::binary) << "new ui";
  std::ofstream(patchDir / *damaged.Hash, std::ios::binary) << "new mus";
  Patch server("1.0.2", std::vector<ABObj>{kept, fresh, damaged});
  ServeList(server);
  Start();
  ASSERT_TRUE(RunUntilComplete());
  EXPECT_EQ(site.Requests(Base() + *kept.Hash), 0);
  EXPECT_EQ(site.Requests(Base() + *fresh.Hash), 1);
  EXPECT_EQ(site.Requests(Base() + *damaged.Hash), 1);
  EXPECT_EQ(Read(patchDir / *damaged.Hash), "new music");
  EXPECT_EQ(StoredList(), server);
}

// A killed run leaves its temporary files (".NAME.XXXXXX" beside the file it was writing); the next
// start removes those, and nothing else that merely looks alike.
TEST_F(UpdaterTest, RemovesTemporaryFilesLeftByAKilledRunAndNothingElse) {
  const std::string digest = BundleHash::Sha256Hex("body");
  ABObj ui = Serve("ui.ab", "ui");
  Patch stored("1.0.1", std::vector<ABObj>{ui});
  StoreList(stored);
  ServeList(stored);
  fs::create_directories(patchDir / "ab12");
  const std::string stale[] = {".patchList.json.Ab3dEf", "." + digest + ".x9Y8z7",
                               "ab12/." + digest + ".000000"};
  const std::string others[] = {".settings.Ab3dEf",        ".patchList.json.tmp", ".patchList.json.Ab3dE!",
                                "." + digest + ".Ab3dEfG", "notes.txt",           "ab12/" + digest};
  for (const auto& name : stale)
    std::ofstream(patchDir / name) << std::string(100, 'x');
  for (const auto& name : others)
    std::ofstream(patchDir / name) << "keep";
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_TRUE(Is(State::Complete));
  for (const auto& name : stale)
    EXPECT_FALSE(fs::exists(patchDir / name)) << name;
  for (const auto& name : others)
    EXPECT_TRUE(fs::exists(patchDir / name)) << name;
  EXPECT_EQ(StoredList(), stored);
}

TEST_F(UpdaterTest, TakesAResourceVersionWithLongParts) {
  ABObj ui = Serve("ui.ab", "dated ui");
  Patch server("2024010112.1", std::vector<ABObj>{ui});
  ServeList(server);
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_TRUE(Is(State::Complete));
  EXPECT_EQ(StoredList(), server);
  EXPECT_EQ(Read(patchDir / *ui.Hash), "dated ui");
}

TEST_F(UpdaterTest, RejectsAListWithABadHashAndKeepsTheStoredList) {
  const std::string digest = BundleHash::Sha256Hex("x");
  const std::string bad[] = {"../" + digest,  "/etc/" + digest, "a\\b/" + digest,
                             "a-b/" + digest, "notadigest",     "ab//" + digest};
  for (const auto& hash : bad) {
    SCOPED_TRACE(hash);
    ABObj good = Serve("good.ab", "good bytes");
    Patch stored("1.0.1", std::vector<ABObj>{good});
    StoreList(stored);
    ServeList(Patch("1.0.2", std::vector<ABObj>{good, ABObj("bad.ab", hash, std::vector<std::string>{})}));
    errors.clear();
    Start();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(updater->state(), State::Complete);
    EXPECT_EQ(StoredList(), stored);
    EXPECT_TRUE(LoggedError("bad Hash"));
    engine::GameObject::Destroy(updater->gameObject());
    Frame(0);
  }
}

TEST_F(UpdaterTest, TreatsAnUnreadableStoredListAsAbsent) {
  fs::create_directories(patchDir);
  std::ofstream(patchDir / "patchList.json") << "{broken";
  std::ofstream(patchDir / "leftover.bin") << "x";
  ServeList(Patch("1.0.0", std::vector<ABObj>{}));
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_FALSE(fs::exists(patchDir / "leftover.bin"));
  EXPECT_EQ(StoredList().version, "1.0.0");
}

TEST_F(UpdaterTest, SkipsAServerListThatIsNotAPatchListOrWhoseVersionDoesNotParse) {
  for (const std::string& body :
       {std::string("\xEF\xBB\xBFnot json"), Patch("one", std::vector<ABObj>{}).ToJson(true)}) {
    site.Put(Base() + "patchList.json", body);
    errors.clear();
    Start();
    ASSERT_TRUE(RunUntilSettled());
    EXPECT_EQ(updater->state(), State::Complete);
    EXPECT_EQ(StoredList(), Patch("1.0.0", std::vector<ABObj>{}));
    EXPECT_FALSE(errors.empty());
    engine::GameObject::Destroy(updater->gameObject());
    Frame(0);
  }
}

TEST_F(UpdaterTest, WithASigningKeyOnlyASignedListIsApplied) {
  auto keys = MyUtils::PatchSignature::Generate();
  engine::Settings::Set(Updater::SIGNING_KEY_SETTING, keys.publicKey);
  ABObj ui = Serve("ui.ab", "signed ui");
  Patch server("1.0.1", std::vector<ABObj>{ui});
  ServeList(server);

  // Signed by someone else: refused, nothing downloaded.
  site.Put(
      Base() + "patchList.json.sig",
      MyUtils::PatchSignature::Sign(server.ToJson(true), MyUtils::PatchSignature::Generate().privateKey));
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(site.Requests(Base() + *ui.Hash), 0);
  EXPECT_EQ(StoredList(), Patch("1.0.0", std::vector<ABObj>{}));
  EXPECT_TRUE(LoggedError("signature"));
  engine::GameObject::Destroy(updater->gameObject());
  Frame(0);

  site.Put(Base() + "patchList.json.sig",
           MyUtils::PatchSignature::Sign(server.ToJson(true), keys.privateKey));
  Start();
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(StoredList(), server);
}

TEST_F(UpdaterTest, AfterCompletionInitialisesTheSdkAndAsksForTheExpansionWhenItIsMissing) {
  ServeList(Patch("1.0.0", std::vector<ABObj>{}));
  int inits = 0;
  bool relaunched = false;
  // The platform side is started once, as the updater starts, before the list is even asked for.
  std::vector<bool> preparedWhileFetching;
  Updater::SetSdk({[&](std::function<void()> done) {
                     ++inits;
                     done();
                   },
                   [](int) { return false; },
                   [](std::function<void(int32_t)> complete, std::function<void(int64_t, int64_t)> progress) {
                     progress(50, 200);
                     progress(300, 200);
                     complete(0);
                   },
                   [&] { relaunched = true; },
                   [&] { preparedWhileFetching.push_back(site.Requests(Base() + "patchList.json") == 0); }});
  engine::Application::SetSystemLanguage("English");
  Start();
  auto chinese = engine::GameObject::Create("BoxCN");
  auto other = engine::GameObject::Create("BoxOther");
  chinese->SetActive(false);
  other->SetActive(false);
  updater->permissionBoxs = {chinese, other};
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(preparedWhileFetching, std::vector<bool>{true});
  Frame(0.01);
  EXPECT_EQ(inits, 0);  // DoNext waits 0.02 s of game time
  Frame(0.02);
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(updater->state(), State::Asking);
  EXPECT_TRUE(other->activeSelf());
  EXPECT_FALSE(chinese->activeSelf());
  updater->DownloadObb();
  EXPECT_TRUE(relaunched);
  EXPECT_EQ(updater->text->text(), "100%");
  Updater::SetSdk({});
}

}  // namespace
