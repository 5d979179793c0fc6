// One frame's changes of a view of 1,000 bound texts, 100 of which change: the view-model fields set
// in Lua, the binding module's watchers writing the text adapters, the adapters setting the texts;
// against setting the same 100 texts straight from C++. Prints the time per frame (goal: at most
// 1 ms) and the ratios of the medians, with the script's writes of `Value` alone as the adapters' share.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "binding/Binding_lua.h"
#include "binding/Context.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/TextAdapter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "lua/Binding.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "widgets/I18nText.h"

namespace {

constexpr int TEXTS = 1000;
constexpr int CHANGED = 100;

// The view-model: one field per text, and the frame step that changes 100 of them in turn.
constexpr const char* TEXTS_VM = R"(
local morvel = require 'morvel'
local fields = {}
for i = 1, 1000 do fields["t" .. i] = "0" end
local vm = morvel.observable(fields)
local next = 0
function step(frame)
  local shown = tostring(frame)
  for _ = 1, 100 do
    next = next % 1000 + 1
    vm["t" .. next] = shown
  end
end
return vm
)";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TextView {
  std::shared_ptr<engine::GameObject> root;
  std::vector<std::shared_ptr<I18nText>> texts;
  std::vector<std::shared_ptr<Morvel::TextAdapter>> adapters;
};

TextView MakeView() {
  TextView view;
  view.root = engine::GameObject::CreateWithRectTransform("list");
  for (int i = 1; i <= TEXTS; ++i) {
    auto row = engine::GameObject::CreateWithRectTransform("t" + std::to_string(i), view.root->transform());
    auto text = row->AddComponent<I18nText>();
    auto adapter = row->AddComponent<Morvel::TextAdapter>();
    adapter->BindTo = "t" + std::to_string(i);
    adapter->Target = text;
    view.texts.push_back(text);
    view.adapters.push_back(adapter);
  }
  return view;
}

// Every machine of every benchmark knows the engine's, the binding module's and the adapters' types,
// whichever benchmark runs first (their repetitions run interleaved).
void RegisterScriptTypes() {
  testsupport::AddEngineCoreLua();
  lua::Vm::AddRegistration(&RegisterBindingLua);
  lua::Vm::AddRegistration(&RegisterAdaptersLua);
}

void BoundTexts(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::SetClock(std::make_shared<engine::ManualClock>());
  {
    auto vm = std::make_shared<lua::Vm>();
    const std::string morvel =
        ReadFile(std::string(SHELL_SOURCE_DIR) + "/content/demo/scripts/lua/morvel.lua");
    vm->AddLoader("bench modules", [&](std::string& name) -> std::optional<std::string> {
      if (name == "morvel") return morvel;
      if (name == "TextsVM") return std::string(TEXTS_VM);
      return std::nullopt;
    });
    TextView view = MakeView();
    auto context = std::make_shared<Morvel::Context>("TextsVM", lua::VmRef(*vm));
    context->Attach(view.root);
    int frame = 0;
    for (auto _ : state) {
      vm->DoString("step(" + std::to_string(++frame) + ")", "=(frame)");
    }
    state.SetItemsProcessed(state.iterations() * CHANGED);
    if (view.texts[0]->text().empty()) state.SkipWithError("the bound texts were not written");
    context->Dispose();
    engine::GameObject::Destroy(view.root);
  }
  engine::Engine::ResetForTests();
}
BENCHMARK(BoundTexts);

// The adapters' share: the same 100 writes of `Value` made by a script, without the module's watchers.
void ScriptWrites(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::SetClock(std::make_shared<engine::ManualClock>());
  {
    auto vm = std::make_shared<lua::Vm>();
    TextView view = MakeView();
    lua_State* L = vm->State();
    lua_createtable(L, TEXTS, 0);
    for (int i = 0; i < TEXTS; ++i) {
      lua::Stack<std::shared_ptr<Morvel::TextAdapter>>::Push(L, view.adapters[static_cast<size_t>(i)]);
      lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "adapters");
    vm->DoString(R"(
      local next = 0
      function step(frame)
        local shown = tostring(frame)
        for _ = 1, 100 do
          next = next % 1000 + 1
          adapters[next].Value = shown
        end
      end)",
                 "=(writes)");
    int frame = 0;
    for (auto _ : state) {
      vm->DoString("step(" + std::to_string(++frame) + ")", "=(frame)");
    }
    state.SetItemsProcessed(state.iterations() * CHANGED);
    lua_pushnil(L);
    lua_setglobal(L, "adapters");
    engine::GameObject::Destroy(view.root);
  }
  engine::Engine::ResetForTests();
}
BENCHMARK(ScriptWrites);

void DirectTexts(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::SetClock(std::make_shared<engine::ManualClock>());
  {
    TextView view = MakeView();
    int frame = 0;
    size_t next = 0;
    for (auto _ : state) {
      const std::string shown = std::to_string(++frame);
      for (int i = 0; i < CHANGED; ++i) {
        next = (next + 1) % view.texts.size();
        view.texts[next]->SetText(shown);
      }
    }
    state.SetItemsProcessed(state.iterations() * CHANGED);
    engine::GameObject::Destroy(view.root);
  }
  engine::Engine::ResetForTests();
}
BENCHMARK(DirectTexts);

}  // namespace

int main(int argc, char** argv) {
  engine::MainThread::Adopt();
  RegisterScriptTypes();
  benchfigures::InitializeInterleaved(argc, argv);
  benchfigures::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double bound = reporter.WallOf("BoundTexts"), writes = reporter.WallOf("ScriptWrites"),
         direct = reporter.WallOf("DirectTexts");
  auto ratio = [direct](double t) { return t > 0 && direct > 0 ? t / direct : 0.0; };
  std::printf(
      "1,000 bound texts, 100 changing per frame: %.3f ms per frame (goal: at most 1 ms), %.2fx the time of "
      "setting the 100 texts from C++; the adapters' writes alone from a script: %.2fx\n",
      bound * 1e3, ratio(bound), ratio(writes));
  benchmark::Shutdown();
  return 0;
}
