// The hot updater against a real HTTP server on loopback: what it downloads, what it keeps, what it
// refuses, and what it leaves on disk.
#include "assets/update/Updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "../../engine/core/EngineFixture.h"
#include "assets/AssetManager.h"
#include "assets/PatchIntegrity.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "support/HttpTestServer.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::ABObj;
using MyUtils::BundleHash;
using MyUtils::Patch;
using MyUtils::Updater;
using State = Updater::State;

// What the patch server serves, by request path; a path may serve a few wrong bodies first.
class PatchSite {
 public:
  void Put(const std::string& path, std::string body, int wrongFirst = 0) {
    std::lock_guard lock(mutex_);
    files_[path] = {std::move(body), wrongFirst};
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
    return {200, it->second.body};
  }

 private:
  struct File {
    std::string body;
    int wrongFirst = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::string, File> files_;
  std::map<std::string, int> requests_;
};

class UpdaterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = fs::temp_directory_path() /
           ("updater-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    patchDir = root / "data" / "patch";
    MyUtils::AssetManager::ResetForTests();
    engine::Settings::Set(Updater::SIGNING_KEY_SETTING, "");
    Updater::Register();
    server = std::make_unique<testsupport::HttpTestServer>(
        [this](const testsupport::HttpExchange& e) { return site.Answer(e); });
    previous =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          std::lock_guard lock(logMutex);
          if (t == engine::LogType::Error) errors.push_back(m);
        });
  }

  void TearDown() override {
    engine::Debug::SetLogCallback(previous);
    server.reset();
    EngineTest::TearDown();
    MyUtils::AssetManager::ResetForTests();
    engine::Settings::Set(Updater::SIGNING_KEY_SETTING, "");
    fs::remove_all(root);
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
    auto go = engine::GameObject::Create("Updater");
    updater = go->AddComponent<Updater>();
    updater->rawUrl = rawUrl.empty() ? server->Url("") : rawUrl;
    updater->areaId = "7";
    updater->version = "1.0.0";
    updater->text = engine::GameObject::CreateWithRectTransform("Percent")->AddComponent<engine::Text>();
    updater->Ver = engine::GameObject::CreateWithRectTransform("Version")->AddComponent<engine::Text>();
    updater->sb = engine::GameObject::Create("Bar")->AddComponent<engine::Scrollbar>();
    return updater;
  }

  // Runs frames (no game time passes, so the delayed DoNext stays pending) until the flow settles.
  bool RunUntilSettled() {
    for (int i = 0; i < 20000; ++i) {
      if (engine::WebRequest::InFlight() > 0) engine::WebRequest::WaitForActivity(5);
      Frame(0);
      State s = updater->state();
      if (s == State::Complete || s == State::Stopped) return true;
    }
    return false;
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  Patch StoredList() { return Patch::FromJson(Read(patchDir / "patchList.json")); }

  bool LoggedError(const std::string& part) {
    std::lock_guard lock(logMutex);
    for (auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path root, patchDir;
  PatchSite site;
  std::unique_ptr<testsupport::HttpTestServer> server;
  std::shared_ptr<Updater> updater;
  engine::Debug::Callback previous;
  std::mutex logMutex;
  std::vector<std::string> errors;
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
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_TRUE(fs::is_directory(patchDir / "ab12" / "cd_3"));
  EXPECT_EQ(Read(patchDir / *nested.Hash), "deep bytes");
  EXPECT_EQ(site.Requests(Base() + *nested.Hash), 3);
  // Nothing but the final files: no temporary left behind.
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(patchDir))
    files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

TEST_F(UpdaterTest, AnUnreachableServerStopsTheFlowWithTheErrorLogged) {
  // A port that was just free and is closed again refuses the connection.
  auto closed = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::StandardRoutes());
  std::string url = closed->Url("");
  closed.reset();
  Start(url);
  ASSERT_TRUE(RunUntilSettled());
  EXPECT_EQ(updater->state(), State::Stopped);
  EXPECT_FALSE(errors.empty());
  EXPECT_FALSE(MyUtils::AssetManager::GetPatch());
  EXPECT_FALSE(fs::exists(patchDir / "patchList.json"));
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
                   [&] { relaunched = true; }});
  engine::Application::SetSystemLanguage("English");
  Start();
  auto chinese = engine::GameObject::Create("BoxCN");
  auto other = engine::GameObject::Create("BoxOther");
  chinese->SetActive(false);
  other->SetActive(false);
  updater->permissionBoxs = {chinese, other};
  ASSERT_TRUE(RunUntilSettled());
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
