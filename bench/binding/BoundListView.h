// What the list benchmarks share: an engine on the manual clock, a Lua machine that finds the demo's
// binding module "morvel" and one view-model by name, and a vertical scroll view as the demo's list
// views have (root with the ScrollRect > Viewport > Content anchored at the top), bound to that
// view-model's context. A benchmark derives, adds its list adapter to `contentObject` and calls Bind.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "binding/AdapterBase.h"
#include "binding/Binding_lua.h"
#include "binding/ContextManager.h"
#include "binding/lists/ListComponents.h"
#include "binding/lists/Lists_lua.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"

namespace benchlists {

// An item label, as a text adapter would be: keeps the last text it was shown.
class Label : public Morvel::AdapterBase, public Morvel::DataConsumerT<std::string> {
 public:
  std::string TypeName() const override { return "BenchLabel"; }
  std::string text;
  void SetValue(std::string value) override { text = std::move(value); }
};

inline void RegisterLabelLua(lua_State* L) {
  lua::Class<Label>(L, "Bench.Label")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const Label& a) { return a.text; },
          [](Label& a, std::string v) { a.SetValue(std::move(v)); });
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BoundListView {
 public:
  BoundListView(const BoundListView&) = delete;
  BoundListView& operator=(const BoundListView&) = delete;

  void Frame() {
    clock->Advance(1.0 / 60);
    engine::Engine::RunFrame();
  }

  std::shared_ptr<engine::ManualClock> clock;
  std::shared_ptr<lua::Vm> vm;
  std::shared_ptr<engine::GameObject> root;
  std::shared_ptr<engine::GameObject> contentObject;
  std::shared_ptr<engine::RectTransform> content;

 protected:
  // `registerMore` adds the benchmark's own component types and script classes before the machine
  // starts.
  BoundListView(std::string viewModelName, std::string viewModel, const std::string& viewName,
                engine::Vector2 viewSize, const std::function<void()>& registerMore = {})
      : viewModelName_(std::move(viewModelName)) {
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
    if (registerMore) registerMore();
    vm = std::make_shared<lua::Vm>();
    vm->AddLoader("bench modules",
                  [name = viewModelName_,
                   model = std::move(viewModel)](std::string& module) -> std::optional<std::string> {
                    if (module == name) return model;
                    if (module == "morvel")
                      return ReadFile(std::string(SHELL_SOURCE_DIR) + "/content/demo/scripts/lua/morvel.lua");
                    return std::nullopt;
                  });
    lua::Vm::Process() = vm;

    root = engine::GameObject::CreateWithRectTransform(viewName);
    auto view = std::static_pointer_cast<engine::RectTransform>(root->transform());
    view->SetSizeDelta(viewSize);
    auto scroll = root->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    auto viewportObject = engine::GameObject::CreateWithRectTransform("Viewport", root->transform());
    auto viewport = std::static_pointer_cast<engine::RectTransform>(viewportObject->transform());
    viewport->SetAnchorMin({0, 0});
    viewport->SetAnchorMax({1, 1});
    viewport->SetSizeDelta({0, 0});
    contentObject = engine::GameObject::CreateWithRectTransform("Content", viewport);
    content = std::static_pointer_cast<engine::RectTransform>(contentObject->transform());
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
  }

  ~BoundListView() {
    ContextManager::Dispose(viewModelName_);
    engine::GameObject::Destroy(root);
    ContextManager::ResetForTests();
    lua::Vm::Process().reset();
    vm.reset();
    engine::Engine::ResetForTests();
  }

  // Attaches the view to its view-model's context and runs the first frame.
  void Bind() {
    ContextManager::Get(viewModelName_)->Attach(root);
    Frame();
  }

 private:
  std::string viewModelName_;
};

}  // namespace benchlists
