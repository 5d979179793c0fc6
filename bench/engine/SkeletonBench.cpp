// One frame of 100 animated skeletons of 30 bones each (a chain, every bone rotated and every fifth
// translated and scaled by a looping animation): advancing the tracks, posing, and world transforms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

constexpr int SKELETONS = 100;
constexpr int BONES = 30;
constexpr float FRAME = 1.0f / 60;

std::string ChainDocument() {
  std::string bones = R"({"name": "b0"})";
  std::string timelines;
  for (int i = 1; i < BONES; ++i) {
    const std::string name = "b" + std::to_string(i);
    bones += R"(, {"name": ")" + name + R"(", "parent": "b)" + std::to_string(i - 1) +
             R"(", "x": 10, "length": 10, "rotation": 5})";
    timelines += std::string(i > 1 ? ", " : "") + "\"" + name + R"(": {"rotate": [{"time": 0, "angle": 0,
        "curve": [0.25, 0, 0.75, 1]}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}])";
    if (i % 5 == 0)
      timelines += R"(, "translate": [{"time": 0}, {"time": 1, "x": 3, "y": 1}],
        "scale": [{"time": 0}, {"time": 1, "x": 1.5, "y": 1}])";
    timelines += "}";
  }
  return R"({"bones": [)" + bones + R"(], "animations": {"wave": {"bones": {)" + timelines + "}}}}";
}

void BM_SkeletonsFrame(benchmark::State& state) {
  auto data = engine::skeleton::SkeletonJson().Read(ChainDocument());
  std::vector<std::unique_ptr<engine::skeleton::Skeleton>> skeletons;
  std::vector<std::unique_ptr<engine::skeleton::AnimationState>> states;
  for (int i = 0; i < SKELETONS; ++i) {
    skeletons.push_back(std::make_unique<engine::skeleton::Skeleton>(data));
    states.push_back(std::make_unique<engine::skeleton::AnimationState>(data));
    states.back()->SetAnimation(0, "wave", true);
    states.back()->Update(FRAME * i);  // spread over the loop, as avatars started at different times are
  }
  for (auto _ : state) {
    for (int i = 0; i < SKELETONS; ++i) {
      states[i]->Update(FRAME);
      states[i]->Apply(*skeletons[i]);
      skeletons[i]->UpdateWorldTransform();
    }
    benchmark::DoNotOptimize(skeletons.back()->Bones().back().worldX);
  }
  state.SetItemsProcessed(state.iterations() * SKELETONS);
}

}  // namespace

BENCHMARK(BM_SkeletonsFrame);
BENCHMARK_MAIN();
