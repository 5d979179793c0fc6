// Boot and frame loop of the gameshell application.
#include "app/Shell.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/Modules.h"
#include "app/PackageFiles.h"
#include "app/StopSignals.h"
#include "assets/AssetManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"

namespace gameshell {
namespace {

using engine::Debug;

// Frames per second of the paced loop when the game has not chosen one.
constexpr int DEFAULT_FRAME_RATE = 60;

// Why no file can be made in `folder`. Found by making and removing one: permission bits say nothing
// of read-only mounts, and do not bind root.
std::optional<std::string> WriteProblem(const std::string& folder) {
  std::string probe = (std::filesystem::path(folder) / ".write-check-XXXXXX").string();
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

}  // namespace

void Shell::AddCommonOptions(CLI::App& app, ShellOptions& options) {
  app.add_option("--package", options.package,
                 "the installed package: a zip archive or a folder with assets/");
  app.add_option("--data", options.data,
                 "folder for files that outlive the run (default: $XDG_DATA_HOME/gameshell)");
  app.add_option("--set", options.settings, "override a setting of the package's settings.json (repeatable)")
      ->type_name("KEY=VALUE");
  app.add_flag("--quiet", options.quiet, "print only warnings and errors");
}

void Shell::AddRunOptions(CLI::App& app, ShellOptions& options) {
  app.add_option("--frames", options.frames, "run N frames as fast as possible, then exit 0")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--scene", options.scene, "start-up scene (overrides the \"startupScene\" setting)");
}

bool Shell::ApplyOverrides(const ShellOptions& options) {
  for (const auto& kv : options.settings) {
    auto eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) {
      Debug::LogErrorf("gameshell: --set '{}' is not of the form KEY=VALUE", kv);
      return false;
    }
    std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    if (auto problem = engine::Settings::ProblemWithText(key, value)) {
      Debug::LogErrorf("gameshell: in --set, {}", *problem);
      return false;
    }
    engine::Settings::Set(key, value);
  }
  if (!options.data.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.data, ec);
    if (ec) {
      Debug::LogErrorf("gameshell: cannot create the data folder '{}': {}", options.data, ec.message());
      return false;
    }
    engine::Application::SetPersistentDataPath(std::filesystem::absolute(options.data).string());
  }
  // Preferences, patches and caches go there: a run that cannot write it would only fail later.
  const std::string& dataFolder = engine::Application::persistentDataPath();
  if (auto problem = WriteProblem(dataFolder)) {
    Debug::LogErrorf(
        "gameshell: the data folder '{}' cannot be written ({}); pass --data with a folder "
        "this user may write",
        dataFolder, *problem);
    return false;
  }
  // Preferences live in the data folder, which may have just changed.
  engine::PlayerPrefs::Reload();
  return true;
}

bool Shell::Boot(const ShellOptions& options) {
  engine::MainThread::Adopt();
  Debug::SetTerminalQuiet(options.quiet);

  if (options.package.empty()) {
    Debug::LogError("gameshell: no package; pass --package PATH (a zip archive or a folder with assets/)");
    return false;
  }
  if (!IsPackage(options.package)) {
    Debug::LogErrorf("gameshell: '{}' is not a package; pass a zip archive or a folder that has assets/",
                     options.package);
    return false;
  }
  if (auto damage = PackageDamage(options.package)) {
    Debug::LogErrorf("gameshell: {}", *damage);
    return false;
  }
  engine::Application::SetDataPath(std::filesystem::absolute(options.package).string());

  if (HasPackageAsset(options.package, "settings.json")) {
    std::string problem;
    auto text = ReadPackageAsset(options.package, "settings.json", &problem);
    if (!text || !engine::Settings::MergeJson(*text, &problem)) {
      Debug::LogErrorf("gameshell: assets/settings.json of '{}': {}", options.package, problem);
      return false;
    }
  } else {
    Debug::LogWarningf("gameshell: '{}' has no assets/settings.json; running with defaults and --set values",
                       options.package);
  }
  if (!ApplyOverrides(options)) return false;

  engine::Application::SetTargetFrameRate(engine::Settings::GetInt("targetFrameRate", -1));
  // Scenes and the assets their documents name come from the package's bundles.
  MyUtils::AssetManager::InstallEngineHooks();
  RegisterModules();
  return true;
}

int Shell::Run(const ShellOptions& options) {
  if (!Boot(options)) return 1;
  std::string scene = options.scene.empty() ? engine::Settings::Get("startupScene") : options.scene;
  if (scene.empty()) {
    Debug::LogError(
        "gameshell: no start-up scene; set \"startupScene\" in settings.json or pass --scene NAME");
    return 1;
  }
  if (!engine::SceneManager::LoadScene(scene)) return 1;
  int code = Loop(options.frames);
  Shutdown();
  return code;
}

int Shell::Loop(std::optional<int64_t> frames) {
  StopSignals signals;
  // Between frames the loop waits in libcurl, so transfers move while it waits instead of once a frame.
  if (!frames) engine::WebRequest::InstallIdleWaiter();
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  int code = 0;
  for (int64_t frame = 0; !frames || frame < *frames; ++frame) {
    engine::Engine::RunFrame();
    if (auto quit = engine::Application::quitRequested()) {
      code = *quit;
      break;
    }
    if (int sig = StopSignals::Received()) {
      Debug::Logf("gameshell: stopping on signal {}", sig);
      code = 128 + sig;
      break;
    }
    if (!frames) {
      int fps = engine::Application::targetFrameRate();
      if (fps <= 0) fps = DEFAULT_FRAME_RATE;
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      auto now = Clock::now();
      // After a long frame, pace from now rather than rushing to catch up.
      if (next < now) next = now;
      // The wait may end early (a socket is ready, another thread woke it): wait out the rest.
      while (Clock::now() < next)
        engine::MainThread::WaitIdle(next);
    }
  }
  return code;
}

void Shell::Shutdown() {
  engine::Engine::NotifyQuit();
  engine::PlayerPrefs::Save();
  engine::Engine::DestroyAll();
}

}  // namespace gameshell
