// An update of 200 bundles of 64 KiB from a loopback server through the updater (download, digest
// check, atomic write of each bundle and the list), against fetching the same URLs in sequence with
// one raw libcurl handle over one connection; and against the same raw loop doing the work every
// update must do besides fetching (the SHA-256 check, a temporary file renamed into place, one flush
// of the file system before the list), which shows what the updater itself costs. The ratios are
// printed at the end.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "assets/AssetManager.h"
#include "assets/Patch.h"
#include "assets/PatchIntegrity.h"
#include "assets/update/Updater.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"
#include "support/HttpTestServer.h"

namespace {

namespace fs = std::filesystem;
constexpr int BUNDLES = 200;
constexpr size_t BUNDLE_SIZE = 64 * 1024;
const std::string BASE = "/patch/area_1/1.0.0/android/";

struct Site {
  std::map<std::string, std::string> files;
  std::vector<std::string> bundleUrls;
  std::unique_ptr<testsupport::HttpTestServer> server;

  Site() {
    MyUtils::Patch list("1.0.1", std::vector<MyUtils::ABObj>{});
    for (int i = 0; i < BUNDLES; ++i) {
      std::string body(BUNDLE_SIZE, static_cast<char>('a' + i % 26));
      body.replace(0, 16, std::to_string(i) + "-unique-prefix");
      std::string hash = MyUtils::BundleHash::Sha256Hex(body);
      files[BASE + hash] = body;
      list.abList->emplace_back("b" + std::to_string(i) + ".ab", hash, std::vector<std::string>{});
      bundleUrls.push_back(BASE + hash);
    }
    files[BASE + "patchList.json"] = list.ToJson(true);
    server = std::make_unique<testsupport::HttpTestServer>([this](const testsupport::HttpExchange& e) {
      auto it = files.find(e.target);
      return it == files.end() ? testsupport::HttpReply{404} : testsupport::HttpReply{200, it->second};
    });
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

void BM_RawCurlVerifyAndStore(benchmark::State& state) {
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
    for (const auto& url : site.bundleUrls) {
      body.clear();
      curl_easy_setopt(curl, CURLOPT_URL, site.server->Url(url).c_str());
      curl_easy_perform(curl);
      std::string hash = url.substr(BASE.size());
      if (MyUtils::BundleHash::Sha256Hex(body) != hash) state.SkipWithError("digest mismatch");
      MyUtils::WriteFileAtomically((dir / hash).string(), body, MyUtils::Flush::Later);
    }
    MyUtils::FlushFileSystem(dir.string());
  }
  curl_easy_cleanup(curl);
  fs::remove_all(root);
  state.SetBytesProcessed(state.iterations() * BUNDLES * static_cast<int64_t>(BUNDLE_SIZE));
}

void BM_UpdaterFullUpdate(benchmark::State& state) {
  Site& site = TheSite();
  engine::MainThread::Adopt();
  engine::Debug::SetTerminalSink(false);
  fs::path root = fs::temp_directory_path() / ("updater-bench-" + std::to_string(getpid()));
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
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
    while (updater->state() != MyUtils::Updater::State::Complete &&
           updater->state() != MyUtils::Updater::State::Waiting) {
      if (engine::WebRequest::InFlight() > 0) engine::WebRequest::WaitForActivity(5);
      engine::Engine::RunFrame();
    }
  }
  fs::remove_all(root);
  engine::Debug::SetTerminalSink(true);
  state.SetBytesProcessed(state.iterations() * BUNDLES * static_cast<int64_t>(BUNDLE_SIZE));
}

BENCHMARK(BM_RawCurlSequential)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RawCurlVerifyAndStore)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_UpdaterFullUpdate)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// Remembers each benchmark's wall time per iteration so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  auto ratio = [&](const char* ours, const char* raw) {
    return t.count(ours) && t.count(raw) ? t[ours] / t[raw] : 0.0;
  };
  std::printf("Update: the updater takes %.2fx the time of raw sequential fetching (goal: within 1.2x)\n",
              ratio("BM_UpdaterFullUpdate", "BM_RawCurlSequential"));
  std::printf("Update: the updater takes %.2fx the time of raw fetching that also checks and stores\n",
              ratio("BM_UpdaterFullUpdate", "BM_RawCurlVerifyAndStore"));
  benchmark::Shutdown();
  return 0;
}
