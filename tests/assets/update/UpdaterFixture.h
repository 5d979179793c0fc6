// The updater in a fresh engine: a package and a persistent data folder under a temporary root, the
// start-up screen's widgets, a frame loop on the manual clock, every log line kept, and a way to make
// the disk refuse writes.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/core/EngineFixture.h"
#include "assets/AssetManager.h"
#include "assets/Patch.h"
#include "assets/update/RetryBackoff.h"
#include "assets/update/Updater.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"

class UpdaterFixture : public EngineTest {
 protected:
  using State = MyUtils::Updater::State;

  void SetUp() override {
    EngineTest::SetUp();
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("updater-" + std::string(info->test_suite_name()) + "-" +
                                        info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    patchDir = root / "data" / "patch";
    MyUtils::AssetManager::ResetForTests();
    ClearSettings();
    MyUtils::Updater::Register();
    previous =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          std::lock_guard lock(logMutex);
          logs.push_back({t, m});
          if (t == engine::LogType::Error) errors.push_back(m);
        });
  }

  void TearDown() override {
    engine::Debug::SetLogCallback(previous);
    EngineTest::TearDown();
    MyUtils::AssetManager::ResetForTests();
    ClearSettings();
    std::filesystem::remove_all(root);
  }

  static void ClearSettings() {
    engine::Settings::Set(MyUtils::Updater::SIGNING_KEY_SETTING, "");
    engine::Settings::Set(MyUtils::RetryBackoff::INITIAL_SETTING, "");
    engine::Settings::Set(MyUtils::RetryBackoff::MAX_SETTING, "");
    engine::Settings::Set(MyUtils::Updater::CONCURRENT_DOWNLOADS_SETTING, "");
  }

  // Creates the updater for package version 1.0.0 of area 7; it starts with the next frame.
  std::shared_ptr<MyUtils::Updater> Start(const std::string& rawUrl) {
    auto go = engine::GameObject::Create("Updater");
    updater = go->AddComponent<MyUtils::Updater>();
    updater->rawUrl = rawUrl;
    updater->areaId = "7";
    updater->version = "1.0.0";
    updater->text = engine::GameObject::CreateWithRectTransform("Percent")->AddComponent<engine::Text>();
    updater->Ver = engine::GameObject::CreateWithRectTransform("Version")->AddComponent<engine::Text>();
    updater->sb = engine::GameObject::Create("Bar")->AddComponent<engine::Scrollbar>();
    return updater;
  }

  // A new run: the updater's object goes, as at a restart, and the next Start begins afresh.
  void StopUpdater() {
    engine::GameObject::Destroy(updater->gameObject());
    Frame(0);
    updater.reset();
  }

  // Runs frames `step` game seconds apart until `done` holds, waiting for the network between them;
  // false when `gameSeconds` of game time (or, without time passing, 20000 frames) go by first.
  bool RunFrames(const std::function<bool()>& done, double step, double gameSeconds) {
    const double until = engine::Time::unscaledTime() + gameSeconds;
    for (int frame = 0; step > 0 || frame < 20000; ++frame) {
      if (engine::WebRequest::InFlight() > 0) engine::WebRequest::WaitForActivity(5);
      Frame(step);
      if (done()) return true;
      if (step > 0 && engine::Time::unscaledTime() > until) return false;
    }
    return false;
  }

  // Without game time passing: until the flow completes or waits to try a step again.
  bool RunUntilSettled() {
    return RunFrames([this] { return Is(State::Complete) || Is(State::Waiting); }, 0, 0);
  }

  // With game time passing in tenths of a second, so pauses between tries run out.
  bool RunUntilComplete(double gameSeconds = 300) {
    return RunFrames([this] { return Is(State::Complete); }, 0.1, gameSeconds);
  }

  bool Is(State state) const { return updater && updater->state() == state; }

  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  MyUtils::Patch StoredList() const { return MyUtils::Patch::FromJson(Read(patchDir / "patchList.json")); }

  // Log lines of `type` holding every one of `parts`.
  std::vector<std::string> Logged(engine::LogType type, std::initializer_list<std::string> parts) {
    std::lock_guard lock(logMutex);
    std::vector<std::string> found;
    for (const auto& [t, message] : logs) {
      bool all = t == type;
      for (const auto& part : parts)
        all = all && message.find(part) != std::string::npos;
      if (all) found.push_back(message);
    }
    return found;
  }

  bool LoggedError(const std::string& part) { return !Logged(engine::LogType::Error, {part}).empty(); }

  std::filesystem::path root, patchDir;
  std::shared_ptr<MyUtils::Updater> updater;
  engine::Debug::Callback previous;
  std::mutex logMutex;
  std::vector<std::pair<engine::LogType, std::string>> logs;
  std::vector<std::string> errors;
};

// A cap on the size of the files this process writes, standing in for a full disk: a write past it
// fails (EFBIG) rather than raising SIGXFSZ. Child processes started while it holds inherit it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Space again.
  void Lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool lifted_ = false;
};
