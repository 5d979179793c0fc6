// The hot updater against a stock static web server (Debian's nginx) serving the patch folder, with the
// faults such a server and a phone bring: a bundle missing for a while, the server going away and
// coming back, a full disk. Game time is the manual clock, advanced frame by frame; the requests the
// server saw come from its access log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UpdaterFixture.h"
#include "assets/AssetManager.h"
#include "assets/Patch.h"
#include "assets/PatchIntegrity.h"
#include "support/NginxServer.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::ABObj;
using MyUtils::BundleHash;
using MyUtils::Patch;

constexpr double FRAME = 1.0 / 60;

class UpdaterStockServerTest : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    if (testsupport::NginxServer::Executable().empty()) {
      GTEST_SKIP() << "nginx is not installed: these tests serve the patch folder with a stock static web "
                      "server (Debian package nginx-light, see scripts/deps.sh)";
    }
    served = root / "www" / "patch" / "area_7" / "1.0.0" / "android";
    fs::create_directories(served);
    nginx = std::make_unique<testsupport::NginxServer>(root / "www", root / "nginx");
  }

  void TearDown() override {
    nginx.reset();
    UpdaterFixture::TearDown();
  }

  std::string Target(const std::string& file) const { return "/patch/area_7/1.0.0/android/" + file; }

  // A bundle of `size` bytes (different for every name), put on the server unless `publish` is false.
  ABObj Bundle(const std::string& name, size_t size, bool publish = true) {
    std::string body(size, '\0');
    uint32_t x = static_cast<uint32_t>(std::hash<std::string>{}(name)) | 1;
    for (char& byte : body) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      byte = static_cast<char>(x & 0xFF);
    }
    bodies[name] = body;
    ABObj entry(name, BundleHash::Sha256Hex(body), std::vector<std::string>{});
    if (publish) Publish(entry);
    return entry;
  }

  void Publish(const ABObj& entry) {
    std::ofstream(served / *entry.Hash, std::ios::binary) << bodies[*entry.ABName];
  }

  Patch PublishList(std::vector<ABObj> entries) {
    Patch list("1.0.1", std::move(entries));
    std::ofstream(served / "patchList.json", std::ios::binary) << list.ToJson(true);
    return list;
  }

  // The update is done, with exactly the served set stored and in use.
  void ExpectUpdated(const Patch& list) {
    EXPECT_TRUE(Is(State::Complete));
    ASSERT_TRUE(MyUtils::AssetManager::GetPatch());
    EXPECT_EQ(*MyUtils::AssetManager::GetPatch(), list);
    EXPECT_EQ(StoredList(), list);
    for (const ABObj& entry : *list.abList)
      EXPECT_EQ(Read(patchDir / *entry.Hash), bodies[*entry.ABName]) << *entry.ABName;
  }

  fs::path served;
  std::map<std::string, std::string> bodies;
  std::unique_ptr<testsupport::NginxServer> nginx;
};

TEST_F(UpdaterStockServerTest, ABundleMissingForAWhileIsAskedForLessThanTwiceASecondUntilItAppears) {
  ABObj first = Bundle("ui.ab", 64 * 1024);
  ABObj missing = Bundle("scripts/lua.ab", 64 * 1024, false);
  ABObj last = Bundle("music.ab", 64 * 1024);
  Patch list = PublishList({first, missing, last});
  Start(nginx->Url(""));

  const double failing = 30;
  RunFrames([] { return false; }, FRAME, failing);
  const int misses = nginx->Requests(Target(*missing.Hash), 404);
  EXPECT_EQ(nginx->Requests(Target(*missing.Hash)), misses);
  EXPECT_GE(misses, 2);
  EXPECT_LT(misses / failing, 2.0) << misses << " requests in " << failing << " game-seconds";
  EXPECT_FALSE(Is(State::Complete));

  Publish(missing);
  ASSERT_TRUE(RunFrames([this] { return Is(State::Complete); }, FRAME, 60));
  ExpectUpdated(list);
  EXPECT_EQ(nginx->Requests(Target(*missing.Hash), 200), 1);
  EXPECT_EQ(nginx->Requests(Target(*first.Hash)), 1);
  EXPECT_EQ(nginx->Requests(Target(*last.Hash)), 1);
}

TEST_F(UpdaterStockServerTest, AServerThatGoesAwayAndComesBackFinishesTheUpdate) {
  struct Case {
    const char* what;
    bool atBoot;   // down before the list is fetched, rather than after the first bundle is stored
    int inFlight;  // bundles fetched at once: with 2, two are still to come when it goes away
  };
  const Case cases[] = {{"stopped mid-update", false, 1},
                        {"stopped mid-update with two in flight", false, 2},
                        {"down at boot", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Settings::Set(MyUtils::Updater::CONCURRENT_DOWNLOADS_SETTING, std::to_string(c.inFlight));
    if (updater) StopUpdater();
    fs::remove_all(root / "data");
    MyUtils::AssetManager::ResetForTests();
    std::vector<ABObj> entries;
    for (const char* name : {"a.ab", "b.ab", "c.ab", "d.ab"})
      entries.push_back(Bundle(std::string(c.what) + "/" + name, 128 * 1024));
    Patch list = PublishList(entries);

    if (c.atBoot) nginx->Stop();
    Start(nginx->Url(""));
    if (!c.atBoot) {
      ASSERT_TRUE(RunFrames([&] { return fs::exists(patchDir / *entries[0].Hash); }, FRAME, 30));
      // nginx logs a request after its last byte is sent, so the body can be stored here before the
      // line is written; killing the server then would lose the line the count below reads.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (nginx->Requests(Target(*entries[0].Hash), 200) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
      nginx->Stop();
    }
    EXPECT_FALSE(RunFrames([this] { return Is(State::Complete); }, FRAME, 15));
    EXPECT_TRUE(Is(State::Waiting) || Is(State::Downloading) || Is(State::FetchingList));

    nginx->Start();
    ASSERT_TRUE(RunFrames([this] { return Is(State::Complete); }, FRAME, 60));
    ExpectUpdated(list);
    for (const ABObj& entry : entries)
      EXPECT_EQ(nginx->Requests(Target(*entry.Hash), 200), 1) << *entry.ABName;
  }
}

TEST_F(UpdaterStockServerTest, AFullDiskThenSpaceAgainFinishesWithoutFetchingAnythingTwice) {
  std::vector<ABObj> entries;
  for (const char* name : {"a.ab", "b.ab", "c.ab"})
    entries.push_back(Bundle(name, 64 * 1024));
  Patch list = PublishList(entries);

  // The server runs already, so only this process (the phone) has the small disk.
  FileSizeLimit full(16 * 1024);
  Start(nginx->Url(""));
  ASSERT_TRUE(RunFrames([this] { return Is(State::Waiting); }, FRAME, 30));
  EXPECT_FALSE(RunFrames([this] { return Is(State::Complete); }, FRAME, 20));
  EXPECT_TRUE(updater->text->text().starts_with("Cannot save the update")) << updater->text->text();
  EXPECT_FALSE(MyUtils::AssetManager::GetPatch());

  full.Lift();
  ASSERT_TRUE(RunFrames([this] { return Is(State::Complete); }, FRAME, 60));
  ExpectUpdated(list);
  for (const ABObj& entry : entries)
    EXPECT_EQ(nginx->Requests(Target(*entry.Hash)), 1) << *entry.ABName;
  EXPECT_EQ(nginx->Requests(Target("patchList.json")), 1);
}

}  // namespace
