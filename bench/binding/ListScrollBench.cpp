// The recycling list's cost per frame while it scrolls by one row each frame, bound through the
// demo's binding module to a view-model of N records: 10,000 items against the same list of 10 items
// (the window is the same six views, so the cost must not depend on N). Each frame moves one row into
// the window: one detach, one rebind and one attach. Prints the time per frame and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchFigures.h"
#include "bench/binding/BoundListView.h"
#include "binding/lists/LoopListAdapterV2.h"
#include "engine/core/MainThread.h"

namespace {

std::string ViewModel(int64_t count) {
  return "local morvel = require 'morvel'\n"
         "local items = {}\n"
         "for n = 1, " +
         std::to_string(count) +
         " do items[n] = morvel.observable { name = 'item ' .. n, price = n } end\n"
         "return morvel.observable { list = morvel.list(items) }\n";
}

// A scroll view 500 high over a recycling list of 90-high rows with two labels each (P 100, R 6).
struct Shop : benchlists::BoundListView {
  explicit Shop(int64_t count) : BoundListView("ShopVM", ViewModel(count), "ShopView", {400, 500}) {
    list = contentObject->AddComponent<LoopListAdapterV2>();
    list->Item = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(
        R"({"name": "Row", "rectTransform": {"sizeDelta": [380, 90]}, "components": [
            {"type": "BenchLabel", "fields": {"BindTo": "name"}},
            {"type": "BenchLabel", "fields": {"BindTo": "price"}}]})"));
    list->SpacingSize = {15, 10};
    list->BindTo = "list";
    list->luaVM = "ShopVM";
    Bind();
    last = static_cast<int>(count) - list->rendererCount();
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
  benchfigures::InitializeInterleaved(argc, argv);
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
