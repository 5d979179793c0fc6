// The gameshell application: boots a package headless (settings, data folder, content sources),
// loads the start-up scene and runs the frame loop until the game quits or a frame budget is spent.
// Subcommands (e.g. `script`) reuse the same boot through AddCommonOptions and Boot.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class DesktopWindow;
class FrameRenderer;
}  // namespace engine

namespace gameshell {

struct ShellOptions {
  std::string package;                   // zip archive or folder with assets/
  std::string data;                      // persistent data folder; empty: the XDG default
  std::optional<int64_t> frames;         // run this many frames unthrottled, then exit
  std::vector<std::string> settings;     // KEY=VALUE overrides, in order
  std::string scene;                     // overrides the "startupScene" setting
  std::vector<std::string> screenshots;  // FRAME:PATH, a PNG of frame FRAME (counted from 1)
  std::string size = "720x1280";         // WIDTHxHEIGHT of the screen and of the pictures
  bool window = false;                   // draw into a desktop window, run until it is closed
  bool quiet = false;
};

class Shell {
 public:
  Shell();
  ~Shell();

  // The options every way of running the shell shares: --package, --data, --set, --quiet.
  static void AddCommonOptions(CLI::App& app, ShellOptions& options);
  // Adds the options of a full run on top: --frames, --scene, --screenshot, --size, --window.
  static void AddRunOptions(CLI::App& app, ShellOptions& options);

  // The --set overrides and the --data folder, on top of whatever settings are loaded. False (with an
  // error in the log) on a malformed override or a data folder that cannot be made.
  static bool ApplyOverrides(const ShellOptions& options);
  // Log, settings, data folder, content sources. False (with an error in the log) on a fatal problem.
  bool Boot(const ShellOptions& options);
  // Boot, load the start-up scene, run the loop; the process exit status.
  int Run(const ShellOptions& options);
  // The frame loop alone: `frames` unthrottled frames (or until quit), else paced to the target frame
  // rate until Application::Quit; with screenshots asked for and no budget, until the last one is
  // taken. Returns the quit code, 0 when the budget ran out, 1 when a screenshot could not be written.
  int Loop(std::optional<int64_t> frames);
  // Delivers the quit notification, saves preferences and destroys every object.
  void Shutdown();

 private:
  // The screen size and the screenshots asked for; false (logged) when an option is malformed.
  bool ParseOutputOptions(const ShellOptions& options);

  std::unique_ptr<engine::DesktopWindow> window_;
  bool backgroundStarted_ = false;
  std::unique_ptr<engine::FrameRenderer> renderer_;
  std::map<int64_t, std::string> screenshots_;
  int width_ = 720;
  int height_ = 1280;
};

}  // namespace gameshell
