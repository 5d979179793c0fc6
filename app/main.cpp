// gameshell: runs a game package headless. See `gameshell --help`.
#include "app/CommandLine.h"
#include "app/JniTransport.h"

int main(int argc, char** argv) {
  // The platform services are reached over JNI; the JVM starts only if the game initialises the SDK.
  gameshell::UseJniTransport();
  return gameshell::RunCommandLine(argc, argv);
}
