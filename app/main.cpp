// gameshell: runs a game package headless. See `gameshell --help`.
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  return gameshell::RunCommandLine(argc, argv);
}
