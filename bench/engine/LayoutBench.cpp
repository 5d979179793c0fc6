// One layout pass over a column of 1,000 laid-out children, each asking for its size through a layout
// element: the sizes gathered from the children up, then set from the group down, on both axes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace {

std::shared_ptr<engine::VerticalLayoutGroup> MakeColumn(int children) {
  engine::Engine::ResetForTests();
  engine::CanvasUpdateRegistry::Reset();
  engine::Time::SetClock(std::make_shared<engine::ManualClock>());
  engine::Screen::SetResolution(800, 600);
  auto canvas = engine::GameObject::CreateWithRectTransform("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto column = engine::GameObject::CreateWithRectTransform("Column", canvas->transform());
  auto group = column->AddComponent<engine::VerticalLayoutGroup>();
  group->SetSpacing(2);
  group->SetChildForceExpandHeight(false);
  for (int i = 0; i < children; ++i) {
    auto child = engine::GameObject::CreateWithRectTransform("Row", column->transform());
    child->AddComponent<engine::Image>();
    auto element = child->AddComponent<engine::LayoutElement>();
    element->SetPreferredHeight(static_cast<float>(20 + i % 7));
    element->SetMinWidth(50);
  }
  engine::CanvasUpdateRegistry::PerformUpdate();
  return group;
}

void BM_LayoutPass(benchmark::State& state) {
  auto group = MakeColumn(static_cast<int>(state.range(0)));
  auto rect = std::static_pointer_cast<engine::RectTransform>(group->transform());
  float width = 300;
  for (auto _ : state) {
    // A new width changes every child's rectangle, so each pass does the whole work.
    width = width == 300 ? 310 : 300;
    rect->SetSizeDelta({width, 600});
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Engine::ResetForTests();
  engine::CanvasUpdateRegistry::Reset();
}

}  // namespace

BENCHMARK(BM_LayoutPass)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
