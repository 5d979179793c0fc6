// The gameshell command line: `gameshell [options]` runs a package, `gameshell script FILE` a Lua file.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "app/ScriptCommand.h"
#include "app/Shell.h"

namespace gameshell {

int RunCommandLine(int argc, char** argv) {
  CLI::App cli("gameshell: runs a game package headless (settings, data folder, start-up scene, frame loop)");
  ShellOptions options;
  Shell::AddCommonOptions(cli, options);
  Shell::AddRunOptions(cli, options);
  ScriptOptions scriptOptions;
  CLI::App* script = ScriptCommand::Add(cli, scriptOptions);
  CLI11_PARSE(cli, argc, argv);
  if (script->parsed()) return ScriptCommand::Run(scriptOptions);
  Shell shell;
  return shell.Run(options);
}

}  // namespace gameshell
