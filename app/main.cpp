// gameshell: runs a game package headless. See `gameshell --help`.
#include <cstdio>
#include <exception>
#include <new>

#include "app/CommandLine.h"
#include "app/JniActivityCaller.h"
#include "app/JniTransport.h"
#include "engine/core/Errors.h"

int main(int argc, char** argv) {
  // A failure that no part of the shell could contain ends the process with a message and a status,
  // never with an abort: out of memory most of all, which can strike while the shell shuts down.
  try {
    // The platform services are reached over JNI; the JVM starts only for a game that uses the SDK
    // (on a worker once its updater starts, or when it first initialises the SDK).
    gameshell::UseJniTransport();
    // Scripts' requests to the current activity go the same way; they too start the JVM when first made.
    gameshell::UseJniActivityCaller();
    return gameshell::RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("gameshell: out of memory\n", stderr);
  } catch (...) {
    try {
      std::fprintf(stderr, "gameshell: %s\n", engine::DescribeException(std::current_exception()).c_str());
    } catch (...) {
      std::fputs("gameshell: out of memory\n", stderr);
    }
  }
  return 1;
}
