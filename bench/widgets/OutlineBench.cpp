// The outline effect over a 1,000-glyph text mesh against copying that mesh into the builder, as
// every mesh generation does before any effect runs. Both start from the same copy, so the ratio
// of the medians shows what the outline adds to a generation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/ui/VertexHelper.h"
#include "widgets/MyOutline.h"

namespace {

constexpr int GLYPHS = 1000;

// Glyph quads in rows of 50, each showing its own cell of a 50 x 20 atlas.
engine::VertexHelper TextMesh() {
  engine::VertexHelper vh;
  for (int g = 0; g < GLYPHS; ++g) {
    float x = static_cast<float>(g % 50) * 10, y = static_cast<float>(g / 50) * 14;
    const float corners[4][2] = {{x, y}, {x, y + 12}, {x + 8, y + 12}, {x + 8, y}};
    engine::UIVertex quad[4];
    for (int k = 0; k < 4; ++k) {
      quad[k].position = {corners[k][0], corners[k][1], 0};
      quad[k].uv0 = {corners[k][0] / 500, corners[k][1] / 280, 0, 0};
    }
    vh.AddUIVertexQuad(quad);
  }
  return vh;
}

void CopyMesh(benchmark::State& state) {
  const engine::VertexHelper mesh = TextMesh();
  engine::VertexHelper vh;
  for (auto _ : state) {
    vh = mesh;
    benchmark::DoNotOptimize(vh.vertices().data());
  }
  state.SetItemsProcessed(state.iterations() * GLYPHS);
}
BENCHMARK(CopyMesh);

void OutlineMesh(benchmark::State& state) {
  engine::Engine::ResetForTests();
  auto go = engine::GameObject::Create("Label");
  auto effect = go->AddComponent<MyOutline>();
  effect->OutlineWidth = 2;
  const engine::VertexHelper mesh = TextMesh();
  engine::VertexHelper vh;
  for (auto _ : state) {
    vh = mesh;
    effect->ModifyMesh(vh);
    benchmark::DoNotOptimize(vh.vertices().data());
  }
  state.SetItemsProcessed(state.iterations() * GLYPHS);
  engine::Engine::ResetForTests();
}
BENCHMARK(OutlineMesh);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double outline = reporter.WallOf("OutlineMesh"), copy = reporter.WallOf("CopyMesh");
  std::printf("1,000-glyph text mesh: copy and outline take %.2fx the time of the copy alone\n",
              outline > 0 && copy > 0 ? outline / copy : 0.0);
  benchmark::Shutdown();
  return 0;
}
