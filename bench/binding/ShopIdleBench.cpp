// The demo's shop at rest: the whole shop scene loaded from the packed demo and bound to its
// view-model (6 recycled rows of 10,000 goods, tabs, search, sort, quantity, guide mask), with nothing
// changing, against the same booted shell's frame without the shop. Prints both and what the shop adds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "app/Shell.h"
#include "boot/GlobalHost.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

namespace {

namespace fs = std::filesystem;

// The shell booted on the packed demo with the global host started, as `gameshell script` runs it.
struct Demo {
  Demo() {
    root = fs::temp_directory_path() / ("shop-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string content = std::string(SHELL_SOURCE_DIR) + "/content/demo";
    gameshell::ShellOptions options;
    options.package = (root / "demo.apk").string();
    options.data = (root / "data").string();
    options.quiet = true;
    shellpack::WritePackage(
        shellpack::BuildContent(content, "1.0.0", shellpack::ResolveScriptKey(content, "")), options.package,
        false);
    if (!shell.Boot(options)) return;
    gameshell::RegisterModules();
    engine::Time::SetClock(clock);
    engine::GameObject::Create("Main")->AddComponent<GlobalHost>();
    Frame();
    booted = true;
  }
  ~Demo() {
    shell.Shutdown();
    fs::remove_all(root);
  }
  void Frame() {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  // Loads the shop and lets it start, bind and lay out its rows, and the guide mask close in.
  bool OpenShop() {
    if (!engine::SceneManager::LoadScene("Shop", engine::LoadSceneMode::Additive)) return false;
    for (int i = 0; i < 120; ++i)
      Frame();
    auto content = engine::GameObject::Find("Content");
    return content && content->transform()->childCount() == 6;
  }

  fs::path root;
  gameshell::Shell shell;
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  bool booted = false;
};

// Made in main and shut down there, before the engine's own statics go.
std::unique_ptr<Demo> theDemo;
Demo& TheDemo() {
  return *theDemo;
}

void BM_ShellFrameWithoutShop(benchmark::State& state) {
  Demo& demo = TheDemo();
  if (!demo.booted) {
    state.SkipWithError("the shell did not boot on the demo package");
    return;
  }
  for (auto _ : state)
    demo.Frame();
}

void BM_ShopIdleFrame(benchmark::State& state) {
  Demo& demo = TheDemo();
  if (!demo.booted || !demo.OpenShop()) {
    state.SkipWithError("the shop did not open with its six rows");
    return;
  }
  for (auto _ : state)
    demo.Frame();
}

class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

// The frame without the shop runs first: the shop, once open, stays.
BENCHMARK(BM_ShellFrameWithoutShop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopIdleFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  theDemo = std::make_unique<Demo>();
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  theDemo.reset();
  const double bare = reporter.times["BM_ShellFrameWithoutShop"];
  const double shop = reporter.times["BM_ShopIdleFrame"];
  std::printf("shop at rest: %.3f ms per frame, %.3f ms without the shop (the shop adds %.3f ms)\n",
              shop * 1e3, bare * 1e3, (shop - bare) * 1e3);
  benchmark::Shutdown();
  return 0;
}
