// `gameshell script FILE.lua`: runs a Lua file in the host's machine with the whole script API, then
// keeps the frame loop going while the script still waits for something (routines, queued callbacks,
// timers, requests in flight), until it quits or the time-out passes. See docs/gameshell-script.md.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "app/Shell.h"

namespace gameshell {

struct ScriptOptions {
  ShellOptions shell;
  std::string file;
  double timeout = 30;
};

class ScriptCommand {
 public:
  // Adds the `script` subcommand to `app`; its options go to `options`.
  static CLI::App* Add(CLI::App& app, ScriptOptions& options);
  // Runs the script; the process exit status.
  static int Run(const ScriptOptions& options);
};

}  // namespace gameshell
