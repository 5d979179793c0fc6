#include "app/ScriptCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/Modules.h"
#include "app/StopSignals.h"
#include "boot/GlobalHost.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "lua/Error.h"
#include "lua/Pending.h"
#include "lua/Vm.h"

namespace gameshell {
namespace {

constexpr int EXIT_SCRIPT_ERROR = 1;
constexpr int EXIT_TIMEOUT = 124;
constexpr int DEFAULT_FRAME_RATE = 60;

// Without a package the script still gets the settings overrides and the data folder.
bool BootWithoutPackage(const ShellOptions& options) {
  engine::MainThread::Adopt();
  engine::Debug::SetTerminalQuiet(options.quiet);
  return Shell::ApplyOverrides(options);
}

// Whether the script still waits for something the frame loop will deliver.
bool ScriptPending(const std::shared_ptr<GlobalHost>& host) {
  return lua::Pending::Active() > 0 || engine::MainThread::Pending() > 0 ||
         (host && !host->IsDestroyed() && host->IsInvoking());
}

}  // namespace

CLI::App* ScriptCommand::Add(CLI::App& app, ScriptOptions& options) {
  CLI::App* script = app.add_subcommand(
      "script",
      "Runs a Lua file in the host's Lua machine with the whole script API, then keeps the frame loop "
      "running while it waits for routines, callbacks or timers (see docs/gameshell-script.md)");
  script->add_option("file", options.file, "the Lua file to run")->required()->check(CLI::ExistingFile);
  script->add_option("--timeout", options.timeout, "seconds to wait for the script before failing")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  Shell::AddCommonOptions(*script, options.shell);
  return script;
}

int ScriptCommand::Run(const ScriptOptions& options) {
  Shell shell;
  if (options.shell.package.empty() ? !BootWithoutPackage(options.shell) : !shell.Boot(options.shell)) {
    return EXIT_SCRIPT_ERROR;
  }
  RegisterModules();

  // A failure inside a routine or a host callback is logged as an exception: it fails the script.
  bool failed = false;
  auto previous = engine::Debug::SetLogCallback(
      [&failed](const std::string& message, const std::string& stack, engine::LogType type) {
        (void)message;
        (void)stack;
        if (type == engine::LogType::Exception) failed = true;
      });

  // The script runs in the global host's machine, as game scripts do.
  auto main = engine::GameObject::Create("Main");
  auto host = main->AddComponent<GlobalHost>();
  engine::Engine::RunFrame();

  // The time-out holds inside Lua too: a script busy in a loop that never returns to the host is
  // stopped by the machine, as is one still running when a stop signal arrives.
  std::optional<StopSignals> signals(std::in_place);
  // Held for the whole run: the checks below read the machine after the script's own code ran.
  const std::shared_ptr<lua::Vm> machine = GlobalHost::luaEnv();
  lua::Vm& vm = *machine;
  vm.SetDeadline(options.timeout);
  // Why the script was stopped from outside, as an exit status; 0 when it was not.
  auto stopped = [&]() -> int {
    if (int sig = StopSignals::Received()) {
      std::fprintf(stderr, "gameshell script: %s stopped on signal %d\n", options.file.c_str(), sig);
      return 128 + sig;
    }
    if (vm.DeadlinePassed()) {
      std::fprintf(stderr,
                   "gameshell script: %s still runs or waits for routines, callbacks or timers after "
                   "%g s; quit with Host.Engine.Application.Quit(code) or raise --timeout\n",
                   options.file.c_str(), options.timeout);
      return EXIT_TIMEOUT;
    }
    return 0;
  };

  int code = 0;
  try {
    vm.DoFile(options.file);
  } catch (const lua::Error& e) {
    std::fprintf(stderr, "gameshell script: %s\n", e.what());
    code = stopped();
    if (code == 0) code = EXIT_SCRIPT_ERROR;
  }

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  while (code == 0) {
    if (auto quit = engine::Application::quitRequested()) {
      code = *quit;
      break;
    }
    if ((code = stopped()) != 0) break;
    if (failed) {
      std::fprintf(stderr, "gameshell script: %s failed; the error is in the log above\n",
                   options.file.c_str());
      code = EXIT_SCRIPT_ERROR;
      break;
    }
    if (!ScriptPending(host)) break;
    engine::Engine::RunFrame();
    int fps = engine::Application::targetFrameRate();
    if (fps <= 0) fps = DEFAULT_FRAME_RATE;
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (auto now = Clock::now(); next < now) next = now;
    std::this_thread::sleep_until(next);
  }
  if (code == 0 && failed) code = EXIT_SCRIPT_ERROR;
  engine::Debug::SetLogCallback(previous);
  // The scripts' quit and destroy callbacks run normally while the shell shuts down.
  vm.ClearDeadline();
  signals.reset();
  shell.Shutdown();
  return code;
}

}  // namespace gameshell
