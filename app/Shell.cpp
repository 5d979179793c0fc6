// Boot and frame loop of the gameshell application.
#include "app/Shell.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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
#include "engine/render/DesktopWindow.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/web/WebRequest.h"
#include "sdk/SDKManager.h"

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

Shell::Shell() = default;
Shell::~Shell() = default;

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
  app.add_option("--screenshot", options.screenshots,
                 "write frame FRAME (counted from 1) as a PNG at PATH; without --frames the run ends after "
                 "the last one")
      ->type_name("FRAME:PATH[,FRAME:PATH...]")
      ->delimiter(',');
  app.add_option("--size", options.size, "screen size in pixels (default 720x1280, portrait)")
      ->type_name("WIDTHxHEIGHT");
  app.add_flag("--window", options.window,
               "draw into a resizable desktop window (mouse, wheel, keys, text; Escape is back) until it is "
               "closed");
}

bool Shell::ParseOutputOptions(const ShellOptions& options) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(options.size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 || h <= 0 ||
      w > 16384 || h > 16384) {
    Debug::LogErrorf("gameshell: --size '{}' is not WIDTHxHEIGHT (e.g. 720x1280)", options.size);
    return false;
  }
  width_ = w;
  height_ = h;
  screenshots_.clear();
  for (const auto& item : options.screenshots) {
    auto colon = item.find(':');
    long long frame = 0;
    size_t used = 0;
    try {
      frame = colon == std::string::npos ? 0 : std::stoll(item.substr(0, colon), &used);
    } catch (const std::exception&) {
      frame = 0;
    }
    if (colon == std::string::npos || used != colon || frame < 1 || colon + 1 >= item.size()) {
      Debug::LogErrorf("gameshell: --screenshot '{}' is not FRAME:PATH with FRAME from 1", item);
      return false;
    }
    screenshots_[frame] = item.substr(colon + 1);
  }
  return true;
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
  if (!ParseOutputOptions(options)) return 1;
  if (!Boot(options)) return 1;
  // The screen has its size before the first scene lays out; the renderer draws every frame.
  const std::string shaders = engine::ShaderLibrary::DefaultFolder();
  if (options.window) {
    std::string why;
    window_ = engine::DesktopWindow::Open("gameshell", width_, height_, &why);
    if (!window_) {
      Debug::LogErrorf("gameshell: cannot open a window ({})", why);
      return 1;
    }
    renderer_ = std::make_unique<engine::FrameRenderer>(window_->width(), window_->height(), shaders,
                                                        engine::FrameRenderer::CurrentContext{});
  } else if (screenshots_.empty()) {
    // Nobody sees the first frames of a run without screenshots: the driver starts while the
    // start-up scene already runs and its downloads go out.
    renderer_ = std::make_unique<engine::FrameRenderer>(width_, height_, shaders,
                                                        engine::FrameRenderer::InBackground{});
  } else {
    renderer_ = std::make_unique<engine::FrameRenderer>(width_, height_, shaders);
  }
  renderer_->InstallFrameHook();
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
  if (!frames && !screenshots_.empty()) frames = screenshots_.rbegin()->first;
  bool screenshotFailed = false;
  for (int64_t frame = 0; !frames || frame < *frames; ++frame) {
    if (window_) {
      if (!window_->PumpEvents()) break;  // closed
      renderer_->Resize(window_->width(), window_->height());
    }
    if (renderer_ && screenshots_.count(frame + 1) > 0) renderer_->RequireDrawing();
    engine::Engine::RunFrame();
    if (window_) window_->Present();
    // A renderer started in the background begins after the first frame (the start-up scene has sent
    // its first requests) and after the platform side's start-up if one runs: both load large
    // libraries, which the system does one at a time, and the boot waits for the platform side.
    if (renderer_ && !backgroundStarted_ && !SDKManager::PreparationUnderWay()) {
      renderer_->StartInBackground();
      backgroundStarted_ = true;
    }
    if (auto shot = screenshots_.find(frame + 1); shot != screenshots_.end()) {
      std::string problem;
      if (!renderer_ || !renderer_->WriteScreenshot(shot->second, &problem)) {
        Debug::LogErrorf("gameshell: cannot write the screenshot of frame {} to '{}': {}", shot->first,
                         shot->second, renderer_ ? problem : "no renderer");
        screenshotFailed = true;
      }
    }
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
  return code == 0 && screenshotFailed ? 1 : code;
}

void Shell::Shutdown() {
  engine::Engine::NotifyQuit();
  engine::PlayerPrefs::Save();
  engine::Engine::DestroyAll();
  // The renderer's GL objects go before the window's context.
  renderer_.reset();
  window_.reset();
}

}  // namespace gameshell
