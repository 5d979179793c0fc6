// One frame of 10,000 running tweens (floats written through their setters, eases mixed) against a
// plain loop over an array making the same interpolations with the same eases and handing each value
// to the same kind of setter, a std::function writing the float, as the tweens do. Prints the ratio
// of the medians (goal: at most 2x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int COUNT = 10000;
constexpr double FRAME = 1.0 / 60;
// Long enough that no tween ends while the benchmark runs.
constexpr float DURATION = 1e6f;
const engine::Ease EASES[] = {engine::Ease::Linear,  engine::Ease::OutQuad, engine::Ease::InOutCubic,
                              engine::Ease::OutSine, engine::Ease::OutBack, engine::Ease::OutBounce};
constexpr int EASE_COUNT = sizeof(EASES) / sizeof(EASES[0]);

void TweensFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
  engine::Engine::RunFrame();
  std::vector<float> values(COUNT, 0.0f);
  for (int i = 0; i < COUNT; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    engine::Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.0f + i, DURATION)
        ->SetEase(EASES[i % EASE_COUNT]);
  }
  engine::Engine::RunFrame();
  for (auto _ : state) {
    clock->Advance(FRAME);
    engine::Tweens::Update(FRAME);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
  engine::Tweens::Clear();
  engine::Engine::ResetForTests();
}
BENCHMARK(TweensFrame);

void PlainLoop(benchmark::State& state) {
  struct Item {
    float start, end, duration;
    double elapsed;
    engine::Ease ease;
    std::function<void(float)> set;
  };
  std::vector<Item> items;
  std::vector<float> values(COUNT, 0.0f);
  for (int i = 0; i < COUNT; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    items.push_back({0.0f, 100.0f + i, DURATION, 0, EASES[i % EASE_COUNT], [v](float x) { *v = x; }});
  }
  for (auto _ : state) {
    for (Item& item : items) {
      item.elapsed += FRAME;
      double eased = engine::EaseValue(item.ease, item.elapsed / item.duration);
      item.set(static_cast<float>(item.start + (item.end - item.start) * eased));
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(PlainLoop);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.WallOf("TweensFrame"), plain = reporter.WallOf("PlainLoop");
  std::printf(
      "10,000 tweens, one frame: the tween runner takes %.2fx the time of a plain loop (goal: at most 2x)\n",
      ours > 0 && plain > 0 ? ours / plain : 0.0);
  benchmark::Shutdown();
  return 0;
}
