// gameshell: runs a game package headless. See `gameshell --help`.
#include <CLI/CLI.hpp>

#include "app/JniTransport.h"
#include "app/ScriptCommand.h"
#include "app/Shell.h"

int main(int argc, char** argv) {
  // The platform services are reached over JNI; the JVM starts only if the game initialises the SDK.
  gameshell::UseJniTransport();
  CLI::App cli("gameshell: runs a game package headless (settings, data folder, start-up scene, frame loop)");
  gameshell::ShellOptions options;
  gameshell::Shell::AddCommonOptions(cli, options);
  gameshell::Shell::AddRunOptions(cli, options);
  gameshell::ScriptOptions scriptOptions;
  CLI::App* script = gameshell::ScriptCommand::Add(cli, scriptOptions);
  CLI11_PARSE(cli, argc, argv);
  if (script->parsed()) return gameshell::ScriptCommand::Run(scriptOptions);
  gameshell::Shell shell;
  return shell.Run(options);
}
