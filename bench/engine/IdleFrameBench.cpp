// An idle frame over a view of 1,000 text and image widgets under one canvas, in the real frame loop
// with an event system: nothing moves, the pointer rests over the view. Against the same loop over an
// empty scene, so the figure is what the widgets add to a frame that has nothing to do. Beside it, the
// same view with the pointer moving every frame: the full hit test of every widget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

namespace {

std::shared_ptr<engine::ManualClock> Reset() {
  engine::Engine::ResetForTests();
  engine::CanvasUpdateRegistry::Reset();
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Time::SetClock(clock);
  engine::Screen::SetResolution(1280, 720);
  return clock;
}

// A shop-like view: rows of cells, each a framed image with a caption and a price.
void BuildView(int widgets) {
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto canvas = engine::GameObject::CreateWithRectTransform("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::GraphicRaycaster>();
  std::shared_ptr<engine::GameObject> cell;
  for (int i = 0; i < widgets; ++i) {
    if (i % 4 == 0) {
      cell = engine::GameObject::CreateWithRectTransform("Cell" + std::to_string(i / 4), canvas->transform());
      auto rt = std::static_pointer_cast<engine::RectTransform>(cell->transform());
      rt->SetSizeDelta({120, 150});
      rt->SetAnchoredPosition(
          {static_cast<float>((i / 4) % 10 * 125 - 600), static_cast<float>((i / 40) % 5 * 155 - 300)});
    }
    auto widget = engine::GameObject::CreateWithRectTransform("W" + std::to_string(i), cell->transform());
    if (i % 2 == 0) {
      widget->AddComponent<engine::Image>();
    } else {
      widget->AddComponent<engine::Text>()->SetText("Item " + std::to_string(i));
    }
    std::static_pointer_cast<engine::RectTransform>(widget->transform())->SetSizeDelta({100, 30});
  }
}

void RunFrames(benchmark::State& state, int widgets, bool movePointer) {
  auto clock = Reset();
  if (widgets > 0) BuildView(widgets);
  engine::InputSimulator::MoveMouse({640, 360});
  // Settle: first Start calls, the first layout and mesh pass, the pointer's enter events.
  for (int i = 0; i < 3; ++i) {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  float x = 640;
  for (auto _ : state) {
    if (movePointer) {
      x = x == 640 ? 641 : 640;
      engine::InputSimulator::MoveMouse({x, 360});
    }
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  engine::Engine::ResetForTests();
  engine::CanvasUpdateRegistry::Reset();
}

void BM_IdleFrame1000Widgets(benchmark::State& state) {
  RunFrames(state, 1000, false);
}

void BM_IdleFrameEmptyScene(benchmark::State& state) {
  RunFrames(state, 0, false);
}

void BM_MovingPointerFrame1000Widgets(benchmark::State& state) {
  RunFrames(state, 1000, true);
}

BENCHMARK(BM_IdleFrame1000Widgets)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_IdleFrameEmptyScene)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_MovingPointerFrame1000Widgets)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "idle frame, 1,000 widgets under a canvas: %.1f us (goal: at most 50 us); empty scene %.2f us; "
      "pointer moving every frame %.1f us\n",
      reporter.WallOf("BM_IdleFrame1000Widgets") * 1e6, reporter.WallOf("BM_IdleFrameEmptyScene") * 1e6,
      reporter.WallOf("BM_MovingPointerFrame1000Widgets") * 1e6);
  benchmark::Shutdown();
  return 0;
}
