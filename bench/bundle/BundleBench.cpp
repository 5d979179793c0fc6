// Bundle reading against plain reads of the same bytes, in one run: loading an asset from an opened
// bundle against copying the bytes from memory, and opening a 10 MB bundle at its offset against
// reading the whole file. Prints each ratio at the end (goal: within 1.2x).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchFigures.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace {

// Byte i depends only on i, so two calls with the same size give identical bytes, which lets the
// bundle assets and the plain copies hold the same content. The shifted term changes every 128
// bytes and keeps the data from simply repeating every 256: at i = 128 the product is 0x4180, the
// xor with 1 gives 0x4181, and the byte kept is 0x81.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 131) ^ (i >> 7));
  return s;
}

// Written on the first call and reused after that. Both file benchmarks call it ahead of their
// timed loops, so the writing is never measured. The process id in the name keeps runs at the same
// time apart.
const std::string& BundleFile() {
  static const std::string path = [] {
    auto p =
        (std::filesystem::temp_directory_path() / ("bundle_bench_10mb-" + std::to_string(getpid()) + ".ab"))
            .string();
    engine::AssetBundleWriter w;
    // 40 assets of 256 KiB make 10,485,760 bytes of content.
    for (int i = 0; i < 40; ++i)
      w.Add("asset" + std::to_string(i), engine::AssetType::Bytes, Pattern(256 << 10));
    w.WriteFile(p, 121);
    return p;
  }();
  return path;
}

void OpenBundleAtOffset(benchmark::State& state) {
  const auto& path = BundleFile();
  for (auto _ : state) {
    // The offset has to equal the one given to WriteFile. The bundle pointer goes out of scope at
    // the end of each iteration, so letting go of it is timed too.
    auto bundle = engine::AssetBundle::LoadFromFile(path, 121);
    benchmark::DoNotOptimize(bundle);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

void PlainFileRead(benchmark::State& state) {
  const auto& path = BundleFile();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    // The position at the end of the file gives the buffer's size. Allocating and zero-filling the
    // buffer counts towards the baseline, as do the open and the close.
    std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
    std::fseek(f, 0, SEEK_SET);
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

struct AssetFixture {
  std::shared_ptr<engine::AssetBundle> bundle;
  std::string memory;
};

// One fixture per asset size, built on first use and kept until exit. A null bundle marks an entry
// the map has just created. The returned reference stays valid when other sizes are added, since
// std::map does not move its elements.
AssetFixture& Assets(size_t size) {
  static std::map<size_t, AssetFixture> fixtures;
  auto& f = fixtures[size];
  if (!f.bundle) {
    engine::AssetBundleWriter w;
    for (int i = 0; i < 200; ++i)
      w.Add("script" + std::to_string(i) + ".lua", engine::AssetType::Text, Pattern(size));
    f.bundle = engine::AssetBundle::LoadFromMemory(w.Build(), "bench");
    f.memory = Pattern(size);
  }
  return f;
}

void LoadAssetBytes(benchmark::State& state) {
  auto& f = Assets(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto bytes = f.bundle->LoadBytes("script117.lua");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The name look-up alone: the fixed part of every load, whatever the asset's size.
void FindAsset(benchmark::State& state) {
  auto& f = Assets(4 << 10);
  for (auto _ : state) {
    bool found = f.bundle->Contains("script117.lua");
    benchmark::DoNotOptimize(found);
  }
}

void PlainMemoryCopy(benchmark::State& state) {
  auto& f = Assets(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string bytes(f.memory.data(), f.memory.size());
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Medians of several repetitions, so a busy machine skews a ratio less.
BENCHMARK(OpenBundleAtOffset)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(PlainFileRead)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
// The arguments become part of the run names, 4 << 10 giving "LoadAssetBytes/4096", and main looks
// the medians up by those names.
BENCHMARK(LoadAssetBytes)->Arg(4 << 10)->Arg(256 << 10)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(PlainMemoryCopy)->Arg(4 << 10)->Arg(256 << 10)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(FindAsset)->Repetitions(7)->ReportAggregatesOnly();

// Keeps the time per iteration of every run, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        std::string name = r.run_name.str();
        // Cuts the repetition suffix, so "LoadAssetBytes/4096/repeats:7" is stored as
        // "LoadAssetBytes/4096"; a name without it is kept whole. The time is in the benchmark's
        // own unit, so a ratio only makes sense between two benchmarks that share one.
        perIteration[name.substr(0, name.find("/repeats:"))] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchfigures::InitializeInterleaved(argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const std::string& ours, const std::string& raw) {
    auto a = reporter.perIteration.find(ours), b = reporter.perIteration.find(raw);
    // A benchmark left out by a command-line filter has no median, and its ratio is then skipped.
    if (a == reporter.perIteration.end() || b == reporter.perIteration.end() || b->second <= 0) return;
    std::printf("ratio (medians) %-24s / %-24s = %.2fx (goal: within 1.2x)\n", ours.c_str(), raw.c_str(),
                a->second / b->second);
  };
  ratio("OpenBundleAtOffset", "PlainFileRead");
  ratio("LoadAssetBytes/4096", "PlainMemoryCopy/4096");
  ratio("LoadAssetBytes/262144", "PlainMemoryCopy/262144");
  // If neither file benchmark ran, this call first writes the file and then removes it.
  std::filesystem::remove(BundleFile());
  benchmark::Shutdown();
  return 0;
}
