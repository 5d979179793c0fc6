// The chat list's cost per frame while a feed appends one entry each frame, bound through the demo's
// binding module: 1,000 entries of varying height written one per frame into a list that follows the
// newest (each append binds and measures one item, moves the window a row and restarts the 0.2 s
// follow). Prints the time per frame, script work included; the goal is at most 0.3 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/binding/BoundListView.h"
#include "binding/chat/ChatComponents.h"
#include "binding/chat/ChatLoopListAdapter.h"
#include "binding/chat/Chat_lua.h"
#include "engine/core/MainThread.h"

namespace {

constexpr int ENTRIES = 1000;

// Sizes its entry as a wrapped text would.
class Height : public Morvel::AdapterBase, public Morvel::DataConsumerT<float> {
 public:
  std::string TypeName() const override { return "BenchHeight"; }
  void SetValue(float value) override {
    auto rect = std::static_pointer_cast<engine::RectTransform>(transform());
    rect->SetSizeDelta({rect->sizeDelta().x, value});
  }
};

void RegisterHeightLua(lua_State* L) {
  lua::Class<Height>(L, "Bench.Height")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const Height&) { return lua::Value(); }, [](Height& a, float v) { a.SetValue(v); });
}

const char* VIEW_MODEL = R"(
  local morvel = require 'morvel'
  local vm = morvel.observable { list = morvel.list {} }
  function vm:post()
    local n = #self.list + 1
    self.list:add(morvel.observable { text = 'message ' .. n, from = 'ann', height = 40 + n % 5 * 30 })
  end
  return vm)";

// A scroll view 600 high over a chat list of 90-high template entries (R 7).
struct Room : benchlists::BoundListView {
  Room()
      : BoundListView("ChatVM", VIEW_MODEL, "ChatView", {400, 600}, [] {
          RegisterChatComponents();
          engine::ComponentRegistry::Register<Height>("BenchHeight");
          lua::Vm::AddRegistration(&RegisterChatLua);
          lua::Vm::AddRegistration(&RegisterHeightLua);
        }) {
    list = contentObject->AddComponent<ChatLoopListAdapter>();
    list->Item = std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(
        R"({"name": "Entry", "rectTransform": {"sizeDelta": [380, 90]}, "components": [
            {"type": "BenchLabel", "fields": {"BindTo": "from"}},
            {"type": "BenchLabel", "fields": {"BindTo": "text"}},
            {"type": "BenchHeight", "fields": {"BindTo": "height"}}]})"));
    list->SpacingSize = {15, 10};
    list->PaddingSize = {20, 20};
    list->BindTo = "list";
    list->luaVM = "ChatVM";
    Bind();
  }
  void AppendOne() {
    vm->DoString("require('ChatVM'):post()", "=(bench)");
    Frame();
  }

  std::shared_ptr<ChatLoopListAdapter> list;
};

double perFrameSeconds = 0;

// One iteration is a fresh room fed 1,000 entries, a frame each.
void BM_AppendOnePerFrame(benchmark::State& state) {
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto room = std::make_unique<Room>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < ENTRIES; ++n)
      room->AppendOne();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += ENTRIES;
    state.PauseTiming();
    const auto* layout = room->list->layout();
    if (!layout || layout->current().size() != ENTRIES ||
        room->content->childCount() > layout->windowSize()) {
      state.SkipWithError("the list did not take every entry in its window");
    }
    room.reset();
    state.ResumeTiming();
  }
  perFrameSeconds = frames > 0 ? total / static_cast<double>(frames) : 0;
  state.counters["ms_per_frame"] = perFrameSeconds * 1e3;
}

}  // namespace

BENCHMARK(BM_AppendOnePerFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("chat list fed one entry per frame: %.3f ms per frame over %d entries (goal: at most 0.3 ms)\n",
              perFrameSeconds * 1e3, ENTRIES);
  benchmark::Shutdown();
  return 0;
}
