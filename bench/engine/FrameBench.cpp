// The cost of the frame loop's bookkeeping: one frame over N behaviours (Start, Update, LateUpdate and
// OnGUI checks, routine and invocation phases) against a plain loop making the same virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

int64_t counter = 0;

class Ticker : public engine::Behaviour {
 public:
  void Update() override { ++counter; }
  void LateUpdate() override { ++counter; }
  void OnGUI() override { ++counter; }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
  virtual void LateUpdate() = 0;
  virtual void OnGUI() = 0;
};
struct PlainTicker : PlainBase {
  void Update() override { ++counter; }
  void LateUpdate() override { ++counter; }
  void OnGUI() override { ++counter; }
};

void BM_EngineFrame(benchmark::State& state) {
  engine::Engine::ResetForTests();
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
  for (int i = 0; i < state.range(0); ++i)
    engine::GameObject::Create("t")->AddComponent<Ticker>();
  engine::Engine::RunFrame();
  for (auto _ : state) {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Engine::ResetForTests();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::shared_ptr<PlainBase>> items;
  for (int i = 0; i < state.range(0); ++i)
    items.push_back(std::make_shared<PlainTicker>());
  for (auto _ : state) {
    // The same three passes over one snapshot, as a frame makes them.
    auto snapshot = items;
    for (auto& item : snapshot)
      item->Update();
    for (auto& item : snapshot)
      item->LateUpdate();
    for (auto& item : snapshot)
      item->OnGUI();
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000);
BENCHMARK(BM_PlainVirtualLoop)->Arg(100)->Arg(1000);
BENCHMARK_MAIN();
