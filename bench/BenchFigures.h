// The figures a benchmark program reports after its run: for each comparison, the median wall time
// per iteration of our path and of its baseline over the repetitions, and the ratio of those
// medians. One line each, tab-separated, which scripts/bench gathers across interleaved runs:
//   figure <TAB> name <TAB> ours (s) <TAB> baseline (s, or "-") <TAB> ratio (or "-") <TAB> goal
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace benchfigures {

// benchmark::Initialize with the repetitions of all benchmarks run interleaved in random order,
// unless the command line says otherwise: a program whose figures compare paths that a slow spell
// of a shared machine could hit unevenly puts each figure and its baseline through the same spells.
inline void InitializeInterleaved(int argc, char** argv) {
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  static std::vector<char*> args;
  args.assign(argv, argv + argc);
  if (std::none_of(args.begin(), args.end(), [](const char* a) {
        return std::string_view(a).starts_with("--benchmark_enable_random_interleaving");
      }))
    args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const double iterations = static_cast<double>(run.iterations);
      // "Name" or, for a benchmark with arguments, "Name/args".
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.run_type == Run::RT_Iteration) {
        wall[name].push_back(run.real_accumulated_time / iterations);
        cpu[name].push_back(run.cpu_accumulated_time / iterations);
      } else if (run.aggregate_name == "median") {
        // A benchmark that reports its aggregates only: the library's own median of its repetitions.
        wall[name] = {run.real_accumulated_time / iterations};
        cpu[name] = {run.cpu_accumulated_time / iterations};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median wall (or CPU) seconds per iteration of a benchmark; 0 when it did not run.
  double WallOf(const std::string& name) { return Median(wall[name]); }
  double CpuOf(const std::string& name) { return Median(cpu[name]); }

  // A comparison of two benchmarks' median wall times.
  void Figure(const char* figure, const std::string& ours, const std::string& baseline, const char* goal) {
    Print(figure, WallOf(ours), WallOf(baseline), goal);
  }
  // A figure of seconds (`baseline` 0: none) with its goal.
  static void Print(const char* figure, double ours, double baseline, const char* goal) {
    if (ours <= 0) return;
    if (baseline > 0)
      std::printf("figure\t%s\t%.6g\t%.6g\t%.3f\t%s\n", figure, ours, baseline, ours / baseline, goal);
    else
      std::printf("figure\t%s\t%.6g\t-\t-\t%s\n", figure, ours, goal);
  }

  std::map<std::string, std::vector<double>> wall;
  std::map<std::string, std::vector<double>> cpu;
};

}  // namespace benchfigures
