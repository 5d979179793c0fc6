// Building the mesh of a 100-segment disc through the circular image (vertex builder, edge lists for
// the hit test, the copy into the graphic's mesh) against filling the same vertex and index arrays
// directly. Prints the ratio of the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/VertexHelper.h"
#include "widgets/CircleImage.h"

namespace {

constexpr int SEGMENTS = 100;
constexpr float SIZE = 200;

void CircleImageMesh(benchmark::State& state) {
  engine::Engine::ResetForTests();
  {
    // The inner block releases the object and its image before the second reset below, so no
    // reference held here outlives the engine state it belongs to.
    auto go = engine::GameObject::CreateWithRectTransform("Circle");
    std::static_pointer_cast<engine::RectTransform>(go->transform())->SetSizeDelta({SIZE, SIZE});
    auto image = go->AddComponent<CircleImage>();
    image->segements = SEGMENTS;
    for (auto _ : state) {
      image->UpdateGeometry();
      benchmark::DoNotOptimize(image->mesh().vertices.data());
    }
  }
  engine::Engine::ResetForTests();
}
BENCHMARK(CircleImageMesh);

void DirectFill(benchmark::State& state) {
  std::vector<engine::UIVertex> vertices;
  std::vector<int> indices;
  // 6.2831855 is one full turn in radians, so each of the 100 steps is about 0.0628, and the
  // radius is 200 * 0.5 = 100.
  const float step = 6.2831855f / SEGMENTS, radius = SIZE * 0.5f;
  for (auto _ : state) {
    // Clearing keeps the capacity, so after the first pass the loop measures filling rather than
    // allocation.
    vertices.clear();
    indices.clear();
    engine::UIVertex v;
    v.normal = engine::Vector3();
    v.tangent = engine::Vector4();
    // The first vertex takes index 0 and is shared by every triangle; the rim vertices follow at 1
    // to 100.
    vertices.push_back(v);
    float a = 0;
    for (int i = 0; i < SEGMENTS; ++i) {
      v.position = engine::Vector3(radius * std::cos(a), radius * std::sin(a), 0);
      vertices.push_back(v);
      a += step;
    }
    // Joins neighbouring rim vertices through vertex 0: i = 1 gives {1, 0, 2} and i = 99 gives
    // {99, 0, 100}.
    for (int i = 1; i < SEGMENTS; ++i)
      indices.insert(indices.end(), {i, 0, i + 1});
    // The last triangle wraps back to rim vertex 1, since there is no vertex 101. That makes 100
    // triangles and 300 indices.
    indices.insert(indices.end(), {SEGMENTS, 0, 1});
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(DirectFill);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // These strings must match the function names registered with BENCHMARK, or the lookup does not
  // find the runs.
  double ours = reporter.WallOf("CircleImageMesh"), plain = reporter.WallOf("DirectFill");
  std::printf("A 100-segment disc: the circular image takes %.2fx the time of filling the arrays directly\n",
              ours > 0 && plain > 0 ? ours / plain : 0.0);
  benchmark::Shutdown();
  return 0;
}
