// The gameshell that loses power mid-update: `update_crash_shell POINT [gameshell options]` runs the
// shell's own command line with an updater fault hook that SIGKILLs the process at POINT ("body",
// "between" or "list"), the way a phone's battery dies. Where the updater was about to write a file,
// half of it is left behind under a temporary name first, as an interrupted write would leave it.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/JniTransport.h"
#include "assets/update/Updater.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s body|between|list [gameshell options]\n", argv[0]);
    return 2;
  }
  const std::string killAt = argv[1];
  MyUtils::Updater::SetFaultHook(
      [killAt](const char* point, const std::string& file, std::string_view bytes) {
        if (killAt != point) return;
        if (!file.empty()) {
          namespace fs = std::filesystem;
          fs::path target(file);
          std::ofstream(target.parent_path() / ("." + target.filename().string() + ".part"), std::ios::binary)
              << bytes.substr(0, bytes.size() / 2);
        }
        std::raise(SIGKILL);
      });
  gameshell::UseJniTransport();
  // The point is ours; everything after it is the shell's.
  argv[1] = argv[0];
  return gameshell::RunCommandLine(argc - 1, argv + 1);
}
