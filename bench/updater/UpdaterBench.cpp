// An update of 200 bundles of 64 KiB served by a stock web server on loopback (Debian's nginx, as a
// CDN would serve them) through the updater: download, digest check, atomic write of each bundle,
// the flush before the list, and the list. Baselines: one raw libcurl handle fetching the same URLs
// in sequence over one connection, and the same raw loop also hashing and storing every body (a
// temporary file renamed into place, each file and its folder flushed before the end), which is the
// work every update must do. The updater runs as fast as frames go and, as the shell runs it, in the
// loop paced at 60 frames per second that waits between frames in libcurl.
//
// Prints one "figure" line per comparison after the run (see scripts/bench): the medians of the
// repetitions when run with --benchmark_repetitions, and their ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/Patch.h"
#include "assets/PatchIntegrity.h"
#include "assets/update/Updater.h"
#include "bench/BenchFigures.h"
#include "crypto/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"
#include "support/NginxServer.h"

namespace {

namespace fs = std::filesystem;
constexpr int BUNDLES = 200;
constexpr size_t BUNDLE_SIZE = 64 * 1024;
const std::string BASE = "/patch/area_1/1.0.0/android/";

// The served folder and the server, for the whole run.
struct Site {
  fs::path root;
  std::vector<std::string> bundleUrls;
  std::unique_ptr<testsupport::NginxServer> server;

  Site() {
    root = fs::temp_directory_path() / ("updater-bench-site-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "www" / BASE.substr(1));
    MyUtils::Patch list("1.0.1", std::vector<MyUtils::ABObj>{});
    for (int i = 0; i < BUNDLES; ++i) {
      std::string body(BUNDLE_SIZE, static_cast<char>('a' + i % 26));
      body.replace(0, 16, std::to_string(i) + "-unique-prefix");
      std::string hash = MyUtils::BundleHash::Sha256Hex(body);
      std::ofstream(root / "www" / (BASE.substr(1) + hash), std::ios::binary) << body;
      list.abList->emplace_back("b" + std::to_string(i) + ".ab", hash, std::vector<std::string>{});
      bundleUrls.push_back(BASE + hash);
    }
    std::ofstream(root / "www" / (BASE.substr(1) + "patchList.json"), std::ios::binary) << list.ToJson(true);
    server = std::make_unique<testsupport::NginxServer>(root / "www", root / "nginx");
  }
  ~Site() {
    server.reset();
    fs::remove_all(root);
  }
};

Site& TheSite() {
  static Site site;
  return site;
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_RawCurlSequential(benchmark::State& state) {
  Site& site = TheSite();
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    for (const auto& url : site.bundleUrls) {
      body.clear();
      curl_easy_setopt(curl, CURLOPT_URL, site.server->Url(url).c_str());
      curl_easy_perform(curl);
      benchmark::DoNotOptimize(body.data());
    }
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(state.iterations() * BUNDLES * static_cast<int64_t>(BUNDLE_SIZE));
}

// Fetching, hashing and storing the same bodies with raw calls: what any update must do.
void BM_RawCurlFetchHashStore(benchmark::State& state) {
  Site& site = TheSite();
  fs::path root = fs::temp_directory_path() / ("updater-bench-raw-" + std::to_string(getpid()));
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    fs::path dir = root / std::to_string(run++);
    fs::create_directories(dir);
    state.ResumeTiming();
    std::vector<std::string> written;
    for (const auto& url : site.bundleUrls) {
      body.clear();
      curl_easy_setopt(curl, CURLOPT_URL, site.server->Url(url).c_str());
      curl_easy_perform(curl);
      std::string hash = url.substr(BASE.size());
      if (MyUtils::Sha256::HexOf(body) != hash) state.SkipWithError("digest mismatch");
      written.push_back((dir / hash).string());
      MyUtils::WriteFileAtomically(written.back(), body, MyUtils::Flush::Later);
    }
    MyUtils::FlushFiles(written, dir.string());
  }
  curl_easy_cleanup(curl);
  fs::remove_all(root);
  state.SetBytesProcessed(state.iterations() * BUNDLES * static_cast<int64_t>(BUNDLE_SIZE));
}

// The updater from its start to its adopted list; `fps` 0 runs frames back to back (waiting for the
// network only when a frame has nothing else to do), else paces them as the shell does.
void RunUpdater(benchmark::State& state, int fps,
                int inFlight = MyUtils::Updater::DEFAULT_CONCURRENT_DOWNLOADS) {
  Site& site = TheSite();
  engine::Settings::Set(MyUtils::Updater::CONCURRENT_DOWNLOADS_SETTING, std::to_string(inFlight));
  engine::MainThread::Adopt();
  engine::Debug::SetTerminalSink(false);
  engine::WebRequest::InstallIdleWaiter();
  fs::path root = fs::temp_directory_path() / ("updater-bench-" + std::to_string(getpid()));
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
  using Clock = std::chrono::steady_clock;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::ResetForTests();
    MyUtils::AssetManager::ResetForTests();
    fs::remove_all(root);
    engine::Application::SetPersistentDataPath((root / std::to_string(run++)).string());
    auto updater = engine::GameObject::Create("Updater")->AddComponent<MyUtils::Updater>();
    updater->rawUrl = site.server->Url("");
    updater->areaId = "1";
    updater->version = "1.0.0";
    state.ResumeTiming();
    // As the shell's loop: a frame (the first one starts the updater), then the wait for the next.
    auto next = Clock::now();
    for (;;) {
      engine::Engine::RunFrame();
      if (updater->state() == MyUtils::Updater::State::Complete ||
          updater->state() == MyUtils::Updater::State::Waiting)
        break;
      if (fps == 0) {
        if (engine::WebRequest::InFlight() > 0) engine::WebRequest::WaitForActivity(5);
      } else {
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        if (next < Clock::now()) next = Clock::now();
        while (Clock::now() < next)
          engine::MainThread::WaitIdle(next);
        clock->Advance(1.0 / fps);
      }
    }
    if (updater->state() == MyUtils::Updater::State::Waiting) state.SkipWithError("the update failed");
  }
  fs::remove_all(root);
  engine::Debug::SetTerminalSink(true);
  state.SetBytesProcessed(state.iterations() * BUNDLES * static_cast<int64_t>(BUNDLE_SIZE));
}

void BM_UpdaterFullUpdate(benchmark::State& state) {
  RunUpdater(state, 0);
}

void BM_UpdaterPaced60(benchmark::State& state) {
  RunUpdater(state, 60);
}

// A body is saved, and the next one asked for, only at a frame: paced, an update takes about as many
// frames as it has bundles over the fetches in flight.
void BM_UpdaterPaced60With16InFlight(benchmark::State& state) {
  RunUpdater(state, 60, 16);
}

BENCHMARK(BM_RawCurlSequential)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
BENCHMARK(BM_RawCurlFetchHashStore)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
BENCHMARK(BM_UpdaterFullUpdate)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
BENCHMARK(BM_UpdaterPaced60)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UpdaterPaced60With16InFlight)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (testsupport::NginxServer::Executable().empty()) {
    std::fprintf(stderr, "updater_bench: nginx is not installed (scripts/deps.sh installs it)\n");
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Figure("update 200x64KiB, paced 60 fps", "BM_UpdaterPaced60", "BM_RawCurlFetchHashStore",
                  "<= 1.5x");
  reporter.Figure("update 200x64KiB, paced 60 fps, 16 in flight", "BM_UpdaterPaced60With16InFlight",
                  "BM_RawCurlFetchHashStore", "<= 1.5x");
  reporter.Figure("update 200x64KiB, unpaced", "BM_UpdaterFullUpdate", "BM_RawCurlFetchHashStore", "");
  reporter.Figure("update 200x64KiB, unpaced, fetch only", "BM_UpdaterFullUpdate", "BM_RawCurlSequential",
                  "<= 1.2x");
  benchmark::Shutdown();
  return 0;
}
