// One frame of the console's window with 10,000 captured lines against the same frame with 100: the
// window draws the rows in view only, so the two should cost about the same (goal: at most 1.5x).
// A third run draws the 10,000 rows the plain way, one label each through the GUI, for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchFigures.h"
#include "diagnostics/ScreenLoger.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GUIPass.h"
#include "engine/imgui/ImguiComponents.h"
#include "engine/ui/Input.h"

namespace {

struct Scene {
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  Scene() {
    engine::Engine::ResetForTests();
    engine::Time::SetClock(clock);
    engine::Screen::SetResolution(1280, 720);
    engine::Input::Reset();
    engine::GUIPass::Reset();
    engine::RegisterImguiComponents();
    engine::Debug::SetTerminalSink(false);
  }
  ~Scene() {
    engine::Engine::ResetForTests();
    engine::GUIPass::Reset();
    engine::Debug::SetTerminalSink(true);
  }
  void Frame() {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
};

void ConsoleFrame(benchmark::State& state) {
  Scene scene;
  auto console = engine::GameObject::Create("Console")->AddComponent<ScreenLoger>();
  for (int64_t i = 0; i < state.range(0); ++i)
    engine::Debug::Logf("frame {} loaded bundle {} in {} ms", i / 60, i, i % 17);
  engine::InputSimulator::KeyDown(engine::KeyCode::F1);
  scene.Frame();  // shows the window and measures every message once
  engine::InputSimulator::KeyUp(engine::KeyCode::F1);
  scene.Frame();
  if (!console->visible()) state.SkipWithError("the console did not open");
  for (auto _ : state)
    scene.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConsoleFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same window content with a label per message, every message laid out and cut by the clip.
class EveryRow : public engine::Behaviour {
 public:
  int count = 0;
  engine::Vector2 scroll;
  engine::Rect rect{20, 20, 1240, 680};
  std::shared_ptr<engine::GUIStyle> style = std::make_shared<engine::GUIStyle>();
  void OnGUI() override {
    rect = engine::GUILayout::Window(
        1, rect,
        [this](int) {
          scroll = engine::GUILayout::BeginScrollView(scroll);
          for (int i = 0; i < count; ++i)
            engine::GUILayout::Label(engine::GUIContent("frame 1 loaded bundle 1 in 1 ms"), style);
          engine::GUILayout::EndScrollView();
        },
        "Console");
  }
};

void EveryRowFrame(benchmark::State& state) {
  Scene scene;
  auto list = engine::GameObject::Create("List")->AddComponent<EveryRow>();
  list->count = static_cast<int>(state.range(0));
  list->style->fontSize = ScreenLoger::FONT_SIZE;
  list->style->wordWrap = true;
  scene.Frame();
  for (auto _ : state)
    scene.Frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EveryRowFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double small = reporter.WallOf("ConsoleFrame/100"), large = reporter.WallOf("ConsoleFrame/10000");
  double plain = reporter.WallOf("EveryRowFrame/10000");
  if (small > 0 && large > 0) {
    std::printf("Console frame: %.1f us with 10,000 lines, %.1f us with 100: %.2fx (goal: at most 1.5x)\n",
                large * 1e6, small * 1e6, large / small);
  }
  if (large > 0 && plain > 0)
    std::printf("A label per line for 10,000 lines takes %.0fx the console's frame\n", plain / large);
  benchmark::Shutdown();
  return 0;
}
