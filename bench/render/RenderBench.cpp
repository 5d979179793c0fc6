// Drawing a login-like view at 720 x 1280: a full-screen backdrop, a logo, a sliced panel with two
// sliced input fields and their labels, a button, a check box, Chinese and Latin text and a version
// line. Each frame is collected, drawn and read back; the baseline is a clear and a read of the same
// picture in the same context. Reports the draw calls per frame (goal: one per run of material and
// texture) and prints the ratio of the medians. llvmpipe numbers are for comparison only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <GLES3/gl3.h>

#include "bench/BenchFigures.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

std::shared_ptr<engine::Texture2D> Solid(const char* name, int w, int h, engine::Color32 c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return std::make_shared<engine::Texture2D>(name, w, h, std::move(px));
}

std::shared_ptr<engine::GameObject> Place(const std::shared_ptr<engine::GameObject>& parent, float x, float y,
                                          float w, float h) {
  auto go = engine::GameObject::CreateWithRectTransform("item", parent->transform());
  auto rt = std::static_pointer_cast<engine::RectTransform>(go->transform());
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, y});
  return go;
}

// The view, its sprites from one atlas as a packed game would have them.
void BuildLoginView() {
  engine::Engine::ResetForTests();
  engine::CanvasUpdateRegistry::Reset();
  engine::Time::SetClock(std::make_shared<engine::ManualClock>());
  auto canvasObject = engine::GameObject::CreateWithRectTransform("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  auto backdrop = Solid("backdrop", 256, 512, {40, 60, 110, 255});
  auto atlas = Solid("atlas", 256, 256, {230, 230, 240, 255});
  auto sprite = [&](float x, float y, float w, float h, bool sliced) {
    auto s = std::make_shared<engine::Sprite>("s", atlas, engine::Rect(x, y, w, h));
    if (sliced) s->SetBorder({8, 8, 8, 8});
    return s;
  };
  auto image = [&](float x, float y, float w, float h, std::shared_ptr<engine::Sprite> s, bool sliced) {
    auto i = Place(canvasObject, x, y, w, h)->AddComponent<engine::Image>();
    i->SetSprite(std::move(s));
    if (sliced) i->SetType(engine::Image::Type::Sliced);
    return i;
  };
  auto text = [&](float x, float y, float w, float h, const std::string& s, int size) {
    auto t = Place(canvasObject, x, y, w, h)->AddComponent<engine::Text>();
    t->SetFontSize(size);
    t->SetText(s);
    t->SetAlignment(engine::TextAnchor::MiddleCenter);
  };
  image(0, 0, WIDTH, HEIGHT, engine::Sprite::Whole(backdrop), false);
  image(210, 950, 300, 200, sprite(0, 0, 128, 96, false), false);
  image(60, 380, 600, 480, sprite(128, 0, 64, 64, true), true);
  image(100, 700, 520, 80, sprite(192, 0, 48, 48, true), true);
  image(100, 590, 520, 80, sprite(192, 0, 48, 48, true), true);
  image(160, 430, 400, 100, sprite(128, 64, 64, 48, true), true);
  image(100, 395, 28, 28, sprite(0, 96, 32, 32, false), false);
  text(100, 780, 520, 40, "账号 Account", 28);
  text(100, 670, 520, 40, "密码 Password", 28);
  text(160, 430, 400, 100, "登录 Log in", 36);
  text(130, 390, 400, 40, "我已阅读并同意用户协议", 22);
  text(0, 20, WIDTH, 30, "v1.0.1 (build 20)", 20);
}

std::unique_ptr<engine::FrameRenderer>& Renderer() {
  static std::unique_ptr<engine::FrameRenderer> renderer;
  if (!renderer) renderer = std::make_unique<engine::FrameRenderer>(WIDTH, HEIGHT, SHELL_RENDER_SHADER_DIR);
  return renderer;
}

void DrawLoginView(benchmark::State& state) {
  auto& renderer = Renderer();
  if (!renderer->drawing()) {
    state.SkipWithError(engine::FrameRenderer::HeadlessUnavailable().value_or("no GL").c_str());
    return;
  }
  BuildLoginView();
  engine::Engine::RunFrame();
  for (auto _ : state) {
    renderer->RenderFrame();
    auto picture = renderer->ReadPixels();
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.counters["draw_calls"] = renderer->lastDrawCalls();
  state.counters["runs"] = static_cast<double>(renderer->lastList().runs().size());
  engine::Engine::ResetForTests();
}

void ClearAndRead(benchmark::State& state) {
  auto& renderer = Renderer();
  if (!renderer->drawing()) {
    state.SkipWithError(engine::FrameRenderer::HeadlessUnavailable().value_or("no GL").c_str());
    return;
  }
  for (auto _ : state) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    auto picture = renderer->ReadPixels();
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}

// 100 frames a repetition; medians of several repetitions, so a busy machine skews the ratio less.
BENCHMARK(DrawLoginView)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClearAndRead)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.WallOf("DrawLoginView"), raw = reporter.WallOf("ClearAndRead");
  if (ours > 0 && raw > 0)
    std::printf("ratio (medians) DrawLoginView / ClearAndRead = %.2fx (llvmpipe: for comparison only)\n",
                ours / raw);
  Renderer().reset();
  benchmark::Shutdown();
  return 0;
}
