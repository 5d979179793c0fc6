// Boot of the shipped gameshell with the demo package to its login view when there is nothing to
// update: from the process's start to the login script's "login view shown" line, through the
// start-up scene's patch-list fetch from a stock web server on loopback (Debian's nginx) and the SDK
// initialisation over the desktop platform side in its JVM. Each repetition is a new process and a
// new data folder. There is no baseline: the figure is the wall time against its goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Patch.h"
#include "bench/BenchFigures.h"
#include "support/NginxServer.h"
#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

struct Site {
  fs::path root;
  std::unique_ptr<testsupport::NginxServer> server;

  Site() {
    root = fs::temp_directory_path() / ("boot-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path lists = root / "www" / "patch" / "area_1" / "1.0.0" / "android";
    fs::create_directories(lists);
    // The package's own version: nothing to update.
    std::ofstream(lists / "patchList.json", std::ios::binary)
        << MyUtils::Patch("1.0.0", std::vector<MyUtils::ABObj>{}).ToJson(true);
    if (testsupport::RunProcess({SHELLPACK_EXE, "pack", std::string(SHELL_SOURCE_DIR) + "/content/demo",
                                 "--version", "1.0.0", "--out", (root / "demo.apk").string()}) != 0)
      throw std::runtime_error("cannot pack the demo");
    server = std::make_unique<testsupport::NginxServer>(root / "www", root / "nginx");
  }
  ~Site() {
    server.reset();
    fs::remove_all(root);
  }
};

void BM_BootToLoginView(benchmark::State& state) {
  static Site site;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = site.root / ("data-" + std::to_string(run++));
    int out[2];
    if (pipe(out) != 0) state.SkipWithError("no pipe");
    state.ResumeTiming();
    pid_t pid = fork();
    if (pid == 0) {
      // The log's terminal lines go to standard error.
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      const std::string server = "patchServer=" + site.server->Url("");
      const std::string package = (site.root / "demo.apk").string();
      execl(GAMESHELL_EXE, GAMESHELL_EXE, "--package", package.c_str(), "--data", data.c_str(), "--set",
            server.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[4096];
    bool shown = false;
    while (!shown && std::fgets(line, sizeof line, lines))
      shown = std::string(line).find("login view shown") != std::string::npos;
    state.PauseTiming();
    kill(pid, SIGTERM);
    // Drained, so the shell never blocks on a full pipe while it stops.
    while (std::fgets(line, sizeof line, lines)) {
    }
    fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(data);
    if (!shown) {
      state.SkipWithError("the login view was never shown");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BootToLoginView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (testsupport::NginxServer::Executable().empty()) {
    std::fprintf(stderr, "boot_bench: nginx is not installed (scripts/deps.sh installs it)\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchfigures::MedianReporter::Print("boot to the login view, nothing to update",
                                      reporter.WallOf("BM_BootToLoginView"), 0, "<= 0.3 s");
  benchmark::Shutdown();
  return 0;
}
