#include "app/Shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/AssetManager.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/web/WebRequest.h"
#include "lua/Vm.h"
#include "support/HttpTestServer.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

namespace {

namespace fs = std::filesystem;

// Quits with `code` after `frames` frames and counts what it saw.
class QuitAfter : public engine::Behaviour {
 public:
  int frames = 1;
  int code = 0;
  static inline int updates = 0;
  void Transfer(engine::Fields& f) override {
    Behaviour::Transfer(f);
    f("frames", frames);
    f("code", code);
  }
  void Update() override {
    ++updates;
    if (--frames == 0) {
      engine::PlayerPrefs::SetInt("ran", 1);
      engine::Application::Quit(code);
    }
  }
};

// Calls `onUpdate` every frame and counts the frames.
class EveryFrame : public engine::Behaviour {
 public:
  std::function<void()> onUpdate;
  int updates = 0;
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
};

const char* START_SCENE = R"({"objects": [{"name": "Quitter", "components": [
  {"type": "QuitAfter", "fields": {"frames": 3, "code": 7}}]}]})";

class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Settings::Clear();
    engine::ComponentRegistry::Register<QuitAfter>("QuitAfter");
    QuitAfter::updates = 0;
    root = fs::temp_directory_path() / ("shell-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    MyUtils::AssetManager::ResetForTests();
    Write("content/settings.json", R"({"startupScene": "Start", "targetFrameRate": 30})");
    Write("content/scenes/Start.scene.json", START_SCENE);
    Write("content/scenes/Idle.scene.json", R"({"objects": [{"name": "Nothing"}]})");
    options.package = Pack(true);
    options.data = (root / "data").string();
    options.quiet = true;
  }
  void TearDown() override {
    MyUtils::AssetManager::ResetForTests();
    engine::Engine::ResetForTests();
    engine::Settings::Clear();
    engine::PlayerPrefs::Reload();
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  // Packs the content folder as the packer does: a folder package or a zip archive.
  std::string Pack(bool folder) {
    auto out = (root / (folder ? "pkg" : "game.zip")).string();
    fs::remove_all(out);
    shellpack::WritePackage(shellpack::BuildContent((root / "content").string(), "1.0.0", ""), out, folder);
    return out;
  }
  // Runs the real executable; returns its exit status and keeps its output.
  // `launcher` goes before the executable (an environment change, a display server's wrapper).
  int Exe(const std::string& args, const std::string& launcher = "") {
    std::string cmd =
        launcher + std::string(GAMESHELL_EXE) + " " + args + " > " + (root / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(root / "out.txt");
    std::stringstream s;
    s << in.rdbuf();
    output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs the shell in-process; returns its exit status and keeps the errors it logged.
  int RunCapturingErrors(const gameshell::ShellOptions& o) {
    errors.clear();
    auto previous =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Error) errors += m + "\n";
        });
    int code = gameshell::Shell().Run(o);
    engine::Debug::SetLogCallback(previous);
    return code;
  }

  fs::path root;
  gameshell::ShellOptions options;
  std::string output;
  std::string errors;
};

TEST_F(ShellRun, RunsTheStartupSceneUntilItQuitsWithItsCode) {
  gameshell::Shell shell;
  EXPECT_EQ(shell.Run(options), 7);
  EXPECT_EQ(QuitAfter::updates, 3);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_EQ(engine::Application::persistentDataPath(), fs::absolute(root / "data").string());
  // Preferences are saved on the way out.
  EXPECT_TRUE(fs::exists(root / "data" / "prefs.json"));
}

TEST_F(ShellRun, AFrameBudgetEndsTheRunWithZeroAndOverridesApply) {
  options.frames = 2;
  options.settings = {"startupScene=Idle", "custom=a=b"};
  gameshell::Shell shell;
  EXPECT_EQ(shell.Run(options), 0);
  EXPECT_EQ(engine::Settings::Get("custom"), "a=b");
  EXPECT_EQ(engine::Time::frameCount(), 2);
  EXPECT_EQ(QuitAfter::updates, 0);

  options.scene = "Start";  // --scene beats the setting
  options.frames = 100;
  EXPECT_EQ(gameshell::Shell().Run(options), 7);
}

TEST_F(ShellRun, FatalProblemsExitNonZero) {
  struct Case {
    const char* name;
    std::function<void(gameshell::ShellOptions&)> change;
  };
  const Case cases[] = {
      {"no package", [](auto& o) { o.package.clear(); }},
      {"missing package", [this](auto& o) { o.package = (root / "nowhere").string(); }},
      {"missing scene", [](auto& o) { o.scene = "Nowhere"; }},
      {"scene name leaving the package", [](auto& o) { o.scene = "../../settings"; }},
      {"no start-up scene", [](auto& o) { o.settings = {"startupScene="}; }},
      {"malformed override", [](auto& o) { o.settings = {"=x"}; }},
      {"malformed size", [](auto& o) { o.size = "720"; }},
      {"zero size", [](auto& o) { o.size = "0x10"; }},
      {"screenshot without a frame", [](auto& o) { o.screenshots = {"shot.png"}; }},
      {"screenshot of frame 0", [](auto& o) { o.screenshots = {"0:shot.png"}; }},
      {"screenshot without a path", [](auto& o) { o.screenshots = {"3:"}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings::Clear();
    auto o = options;
    c.change(o);
    EXPECT_NE(gameshell::Shell().Run(o), 0);
  }
}

TEST_F(ShellRun, ReadsSettingsAndScenesFromAZipPackage) {
  options.package = Pack(false);
  EXPECT_EQ(gameshell::Shell().Run(options), 7);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

TEST_F(ShellRun, TheExecutableHelpsAndReportsFatalErrors) {
  EXPECT_EQ(Exe("--help"), 0);
  for (const char* option : {"--package", "--data", "--frames", "--set", "--scene", "--quiet", "--screenshot",
                             "--size", "--window"}) {
    EXPECT_NE(output.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Exe("--package " + (root / "nowhere").string()), 1);
  EXPECT_NE(output.find("is not a package"), std::string::npos) << output;
  EXPECT_NE(Exe("--package " + options.package + " --data " + options.data + " --scene Nowhere --frames 1"),
            0);
  EXPECT_NE(output.find("no scene named 'Nowhere'"), std::string::npos) << output;
  EXPECT_NE(Exe("--frames -3"), 0);
}

TEST_F(ShellRun, TheExecutableRunsAFrameBudget) {
  // No components the executable knows: the scene's objects come up and the frames run.
  Write("content/settings.json", R"({"startupScene": "Idle"})");
  options.package = Pack(true);
  EXPECT_EQ(Exe("--package " + options.package + " --data " + options.data + " --frames 5 --quiet"), 0)
      << output;
}

// --window draws into a desktop window: on a display (a virtual one here) the frames run in it;
// without one the run stops at once and says why.
TEST_F(ShellRun, TheExecutableRunsInAWindowOnADisplayAndStopsWithoutOne) {
  Write("content/settings.json", R"({"startupScene": "Idle"})");
  options.package = Pack(true);
  const std::string run = "--package " + options.package + " --data " + options.data + " --window --frames 3";
  EXPECT_EQ(Exe(run, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "), 1) << output;
  EXPECT_NE(output.find("gameshell: cannot open a window"), std::string::npos) << output;
  if (::access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no virtual display (xvfb-run) here";
  EXPECT_EQ(Exe(run, "xvfb-run -a -s '-screen 0 800x600x24 -nolisten tcp' env SDL_VIDEODRIVER=x11 "), 0)
      << output;
}

TEST_F(ShellRun, TheExecutableWritesScreenshotsOfTheFramesAskedForAndStopsAfterTheLast) {
  if (auto why = engine::FrameRenderer::HeadlessUnavailable()) GTEST_SKIP() << *why;
  // A scene of one white square on an overlay canvas, 20 pixels from the lower-left corner.
  Write("content/settings.json", R"({"startupScene": "Square"})");
  Write("content/scenes/Square.scene.json",
        R"({"objects": [{"name": "Canvas", "rectTransform": {}, "components": [
    {"type": "Canvas"}], "children": [{"name": "Square", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0],
    "pivot": [0, 0], "anchoredPosition": [20, 20], "sizeDelta": [10, 10]}, "components": [{"type": "Image"}]}]}]})");
  options.package = Pack(true);
  const fs::path second = root / "second.png", fourth = root / "fourth.png";
  EXPECT_EQ(Exe("--package " + options.package + " --data " + options.data + " --quiet --size 64x48" +
                " --screenshot 2:" + second.string() + ",4:" + fourth.string()),
            0)
      << output;
  for (const auto& path : {second, fourth}) {
    SCOPED_TRACE(path.string());
    engine::RgbaImage picture;
    std::string error;
    ASSERT_TRUE(engine::PngFile::Read(path.string(), picture, &error)) << error << "\n" << output;
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 48);
    auto at = [&](int x, int yFromBottom) {
      return picture.pixels[(static_cast<size_t>(47 - yFromBottom) * 64 + x) * 4];
    };
    EXPECT_EQ(at(25, 25), 255) << "the square";
    EXPECT_EQ(at(5, 5), 0) << "the clear colour";
  }
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ShellRun, ADamagedPackageArchiveIsReportedAsDamaged) {
  const std::string whole = ReadBytes(Pack(false));
  // Flips one byte, `at` bytes after the first `mark`.
  auto spoil = [](std::string bytes, std::string_view mark, size_t at) {
    bytes[bytes.find(mark) + at] ^= 0x5a;
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"only its first local header", whole.substr(0, 100)},
      {"the end record cut short", whole.substr(0, whole.size() - 10)},
      {"a central directory record spoiled", spoil(whole, "PK\x01\x02", 0)},
      {"a local header disagreeing with the directory", spoil(whole, "assets/settings.json", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings::Clear();
    auto o = options;
    o.package = (root / "damaged.zip").string();
    std::ofstream(o.package, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(RunCapturingErrors(o), 1);
    EXPECT_NE(errors.find("package '" + o.package + "' is damaged"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("no start-up scene"), std::string::npos) << errors;
    EXPECT_EQ(QuitAfter::updates, 0);
  }
}

TEST_F(ShellRun, ASettingOfTheWrongTypeStopsTheRunNamingKeyAndTypes) {
  // The packer refuses such files too, so they are written into a built folder package.
  Write("content/settings.json", R"({"startupScene": "Idle"})");
  std::string package = Pack(true);
  struct Case {
    std::string settings;
    std::string extra;
    std::string says;
  };
  const Case cases[] = {
      {R"({"startupScene": 42})", "", R"(setting "startupScene" must be a string, but is a number)"},
      {R"({"startupScene": "Idle", "scriptKey": {"k": "v"}})", "",
       R"(setting "scriptKey" must be a string, but is an object)"},
      {R"({"startupScene": "Idle", "targetFrameRate": "fast"})", "",
       R"(setting "targetFrameRate" must be an integer, but is a string)"},
      {R"({"startupScene": "Idle"})", " --set targetFrameRate=fast",
       R"(setting "targetFrameRate" must be an integer, not "fast")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + c.extra);
    std::ofstream(fs::path(package) / "assets" / "settings.json", std::ios::trunc) << c.settings;
    EXPECT_EQ(Exe("--package " + package + " --data " + options.data + " --frames 1" + c.extra), 1) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

TEST_F(ShellRun, ADataFolderThatCannotBeWrittenStopsTheRunAtStart) {
  Write("a-file", "not a folder");
  struct Case {
    const char* name;
    std::string data;
    std::string says;
  };
  // Both refuse new files to root as well, unlike a folder without write permission.
  const Case cases[] = {
      {"a kernel folder that takes no new files", "/proc/self/fdinfo",
       "the data folder '/proc/self/fdinfo' cannot be written ("},
      {"a folder below a regular file", (root / "a-file" / "data").string(), "cannot create the data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = options;
    o.data = c.data;
    o.scene = "Idle";
    o.frames = 2;
    EXPECT_EQ(RunCapturingErrors(o), 1);
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(engine::Time::frameCount(), 0) << "the loop ran";
  }
}

TEST_F(ShellRun, AReadOnlyDataFolderStopsTheRunAtStart) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a folder without write permission";
  fs::create_directories(root / "read-only");
  fs::permissions(root / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  options.data = (root / "read-only").string();
  EXPECT_EQ(Exe("--package " + options.package + " --data " + options.data + " --scene Idle --frames 2"), 1);
  EXPECT_NE(output.find("the data folder '" + options.data + "' cannot be written (Permission denied)"),
            std::string::npos)
      << output;
  fs::permissions(root / "read-only", fs::perms::owner_all);
}

// A stop signal ends the loop with the signal's status and, while the frame still runs, asks the Lua
// machine to stop too (a script busy in that frame ends then); the request is withdrawn afterwards
// so that the scripts' quit callbacks run.
TEST_F(ShellRun, AStopSignalEndsTheLoopAndStopsBusyScripts) {
  auto probe = engine::GameObject::Create("probe")->AddComponent<EveryFrame>();
  bool stopRequestedInFrame = false;
  probe->onUpdate = [&] {
    if (probe->updates == 2) {
      std::raise(SIGTERM);
      stopRequestedInFrame = lua::Vm::StopRequested();
    }
  };
  EXPECT_EQ(gameshell::Shell().Loop(100), 128 + SIGTERM);
  EXPECT_EQ(probe->updates, 2);
  EXPECT_TRUE(stopRequestedInFrame);
  EXPECT_FALSE(lua::Vm::StopRequested());
}

// Work posted to the main thread that fails every frame neither stops the loop nor escapes it.
TEST_F(ShellRun, TheLoopGoesOnWhilePostedWorkFails) {
  auto probe = engine::GameObject::Create("probe")->AddComponent<EveryFrame>();
  probe->onUpdate = [] { engine::MainThread::Post([] { throw std::runtime_error("retry failed"); }); };
  int code = -1;
  EXPECT_NO_THROW(code = gameshell::Shell().Loop(5));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(probe->updates, 5);
  engine::MainThread::Drain();
}

// Between paced frames the loop waits in libcurl, so a request sent in one frame reaches the server
// while the loop waits and its answer is delivered at the next frame's drain phase: not inside the
// call that sent it, and not a frame or two later because the transfer moved only once a frame.
// Frames are long (5 per second) so the loopback server has ample time to answer within one.
TEST_F(ShellRun, ThePacedLoopDeliversALoopbackResponseInTheFrameAfterItArrives) {
  std::atomic<int> frame{0};
  std::atomic<int> answeredIn{-1};
  testsupport::HttpTestServer server([&](const testsupport::HttpExchange&) {
    answeredIn = frame.load();
    return testsupport::HttpReply{200, "pong"};
  });
  engine::Application::SetTargetFrameRate(5);
  auto probe = engine::GameObject::Create("probe")->AddComponent<EveryFrame>();
  std::vector<int> completedIn;
  bool doneAtOnce = true;
  std::vector<std::shared_ptr<engine::WebRequest>> requests;
  probe->onUpdate = [&] {
    frame = probe->updates;
    if (probe->updates == 1) {
      for (const char* path : {"/first", "/second"}) {
        auto request = engine::WebRequest::Get(server.Url(path));
        // Completion runs at a frame's drain phase, before that frame's Update counts it.
        request->OnCompleted([&] { completedIn.push_back(probe->updates + 1); });
        requests.push_back(request->SendWebRequest());
        doneAtOnce = doneAtOnce && request->isDone();
      }
    }
    if (probe->updates == 4) engine::Application::Quit(0);
  };
  EXPECT_EQ(gameshell::Shell().Loop(std::nullopt), 0);
  EXPECT_FALSE(doneAtOnce);
  EXPECT_EQ(answeredIn.load(), 1) << "the request reached the server only in a later frame";
  EXPECT_EQ(completedIn, (std::vector<int>{2, 2}));
  for (const auto& request : requests)
    EXPECT_EQ(request->text(), "pong");
}

}  // namespace
