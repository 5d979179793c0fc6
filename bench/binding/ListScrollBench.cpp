// The recycling list's cost per frame while it scrolls by one row each frame, bound through the
// demo's binding module to a view-model of N records: 10,000 items against the same list of 10 items
// (the window is the same six views, so the cost must not depend on N). Each frame moves one row into
// the window: one detach, one rebind and one attach. Prints the time per frame and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchFigures.h"
#include "binding/Binding_lua.h"
#include "binding/ContextManager.h"
#include "binding/lists/ListComponents.h"
#include "binding/lists/Lists_lua.h"
#include "binding/lists/LoopListAdapterV2.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"

namespace {

// An item label, as a text adapter would be: keeps the last text it was shown.
class Label : public Morvel::AdapterBase, public Morvel::DataConsumerT<std::string> {
 public:
  std::string TypeName() const override { return "BenchLabel"; }
  std::string text;
  void SetValue(std::string value) override { text = std::move(value); }
};

void RegisterLabelLua(lua_State* L) {
  lua::Class<Label>(L, "Bench.Label")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const Label& a) { return a.text; },
          [](Label& a, std::string v) { a.SetValue(std::move(v)); });
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ViewModel(int64_t count) {
  return "local morvel = require 'morvel'\n"
         "local items = {}\n"
         "for n = 1, " +
         std::to_string(count) +
         " do items[n] = morvel.observable { name = 'item ' .. n, price = n } end\n"
         "return morvel.observable { list = morvel.list(items) }\n";
}

// A scroll view 500 high over a recycling list of 90-high rows with two labels each (P 100, R 6).
struct Shop {
  explicit Shop(int64_t count) {
    engine::Engine::ResetForTests();
    clock = std::make_shared<engine::ManualClock>();
    engine::Time::SetClock(clock);
    engine::Time::Reset();
    engine::RegisterUiComponents();
    RegisterListComponents();
    engine::ComponentRegistry::Register<Label>("BenchLabel");
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterBindingLua);
    lua::Vm::AddRegistration(&RegisterListsLua);
    lua::Vm::AddRegistration(&RegisterLabelLua);
    vm = std::make_shared<lua::Vm>();
    const std::string model = ViewModel(count);
    vm->AddLoader("bench modules", [model](std::string& name) -> std::optional<std::string> {
      if (name == "ShopVM") return model;
      if (name == "morvel")
        return ReadFile(std::string(SHELL_SOURCE_DIR) + "/content/demo/scripts/lua/morvel.lua");
      return std::nullopt;
    });
    lua::Vm::Process() = vm;

    root = engine::GameObject::CreateWithRectTransform("ShopView");
    auto view = std::static_pointer_cast<engine::RectTransform>(root->transform());
    view->SetSizeDelta({400, 500});
    auto scroll = root->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    auto viewportObject = engine::GameObject::CreateWithRectTransform("Viewport", root->transform());
    auto viewport = std::static_pointer_cast<engine::RectTransform>(viewportObject->transform());
    viewport->SetAnchorMin({0, 0});
    viewport->SetAnchorMax({1, 1});
    viewport->SetSizeDelta({0, 0});
    auto contentObject = engine::GameObject::CreateWithRectTransform("Content", viewport);
    content = std::static_pointer_cast<engine::RectTransform>(contentObject->transform());
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    scroll->SetViewport(viewport);
    scroll->SetContent(content);

    list = contentObject->AddComponent<LoopListAdapterV2>();
    list->Item = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(
        R"({"name": "Row", "rectTransform": {"sizeDelta": [380, 90]}, "components": [
            {"type": "BenchLabel", "fields": {"BindTo": "name"}},
            {"type": "BenchLabel", "fields": {"BindTo": "price"}}]})"));
    list->SpacingSize = {15, 10};
    list->BindTo = "list";
    list->luaVM = "ShopVM";
    ContextManager::Get("ShopVM")->Attach(root);
    Frame();
    last = static_cast<int>(count) - list->rendererCount();
  }
  ~Shop() {
    ContextManager::Dispose("ShopVM");
    engine::GameObject::Destroy(root);
    ContextManager::ResetForTests();
    lua::Vm::Process().reset();
    vm.reset();
    engine::Engine::ResetForTests();
  }
  void Frame() {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }
  // One row further, turning back at either end.
  void ScrollOneRow() {
    row += direction;
    if (row > last || row < 0) {
      direction = -direction;
      row += 2 * direction;
    }
    content->SetAnchoredPosition({0, static_cast<float>(row) * 100});
    Frame();
  }

  std::shared_ptr<engine::ManualClock> clock;
  std::shared_ptr<lua::Vm> vm;
  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<engine::RectTransform> content;
  std::shared_ptr<LoopListAdapterV2> list;
  int row = 0, direction = 1, last = 0;
};

// The Lua heap's growth per frame with the collector stopped, once warm: the garbage each move
// leaves, which the collector must later find in a heap as large as the view-model.
double LuaBytesPerFrame(Shop& shop, int frames) {
  for (int i = 0; i < frames; ++i)
    shop.ScrollOneRow();
  lua_State* L = shop.vm->State();
  lua_gc(L, LUA_GCSTOP);
  const auto bytes = [L] { return lua_gc(L, LUA_GCCOUNT) * 1024.0 + lua_gc(L, LUA_GCCOUNTB); };
  const double before = bytes();
  for (int i = 0; i < frames; ++i)
    shop.ScrollOneRow();
  const double grown = bytes() - before;
  lua_gc(L, LUA_GCRESTART);
  return grown / frames;
}

void BM_ScrollOneRowPerFrame(benchmark::State& state) {
  Shop shop(state.range(0));
  state.counters["lua_bytes_per_frame"] = LuaBytesPerFrame(shop, 100);
  for (auto _ : state)
    shop.ScrollOneRow();
  if (shop.list->firstRow() < 0) state.SkipWithError("the window did not move");
}

}  // namespace

BENCHMARK(BM_ScrollOneRowPerFrame)->Arg(10000)->Arg(10)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double large = reporter.WallOf("BM_ScrollOneRowPerFrame/10000");
  const double small = reporter.WallOf("BM_ScrollOneRowPerFrame/10");
  std::printf(
      "recycling list scrolled one row per frame: %.3f ms per frame with 10,000 items (goal: at most 0.2 "
      "ms)\n",
      large * 1e3);
  std::printf("10,000 items take %.2fx the time of 10 items (goal: within 1.2x)\n",
              large > 0 && small > 0 ? large / small : 0.0);
  benchmark::Shutdown();
  return 0;
}
