// A UI scene with a Lua machine running the demo's binding module (or a stand-in that counts what the
// host asks of it), the list adapters registered, and probe item adapters: a name label (a string
// consumer) and a buy button whose data names its item. Items are made from a template document.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "binding/AdapterBase.h"
#include "binding/Binding_lua.h"
#include "binding/ContextManager.h"
#include "binding/lists/ListComponents.h"
#include "binding/lists/ListItemData.h"
#include "binding/lists/Lists_lua.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/MainThread.h"
#include "engine/ui/ControlsFixture.h"
#include "engine/ui/ScrollRect.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace listprobes {

// A label: keeps every text it is shown.
class NameLabel : public Morvel::AdapterBase, public Morvel::DataConsumerT<std::string> {
 public:
  std::string TypeName() const override { return "NameLabel"; }
  std::vector<std::string> shown;
  void SetValue(std::string value) override { shown.push_back(std::move(value)); }
};

// A buy button: reports its data; entries "i" stand for its item number.
class BuyButton : public Morvel::AdapterBase, public Morvel::EventEmitter, public Morvel::ListItemData {
 public:
  std::string TypeName() const override { return "BuyButton"; }
  std::vector<std::string> data;
  std::function<void(std::vector<std::string>)> onAction;
  std::vector<std::string>& ItemData() override { return data; }
  void Click() {
    if (onAction) onAction(data);
  }
  void Transfer(engine::Fields& fields) override {
    AdapterBase::Transfer(fields);
    fields("data", data);
  }
};

inline void RegisterProbesLua(lua_State* L) {
  lua::Class<NameLabel>(L, "Test.NameLabel")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const NameLabel& a) { return a.shown.empty() ? std::string() : a.shown.back(); },
          [](NameLabel& a, std::string v) { a.SetValue(std::move(v)); });
  lua::Class<BuyButton>(L, "Test.BuyButton")
      .Base<Morvel::AdapterBase>()
      .Property(
          "OnAction", [](const BuyButton& a) { return a.onAction; },
          [](BuyButton& a, std::function<void(std::vector<std::string>)> cb) { a.onAction = std::move(cb); });
}

}  // namespace listprobes

class ListsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    engine::MainThread::Adopt();
    RegisterListComponents();
    engine::ComponentRegistry::Register<listprobes::NameLabel>("NameLabel");
    engine::ComponentRegistry::Register<listprobes::BuyButton>("BuyButton");
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterBindingLua);
    lua::Vm::AddRegistration(&RegisterListsLua);
    lua::Vm::AddRegistration(&listprobes::RegisterProbesLua);
    AddTestRegistrations();
    vm = std::make_shared<lua::Vm>();
    vm->AddLoader("test modules", [this](std::string& name) -> std::optional<std::string> {
      if (auto it = modules.find(name); it != modules.end()) return it->second;
      if (name == "morvel")
        return ReadFile(std::string(SHELL_SOURCE_DIR) + "/content/demo/scripts/lua/morvel.lua");
      return std::nullopt;
    });
    lua::Vm::Process() = vm;
  }
  void TearDown() override {
    ContextManager::ResetForTests();
    lua::Vm::Process().reset();
    vm.reset();
    ControlsTest::TearDown();
  }

  // Bindings of a suite's own probes, added after the list adapters'.
  virtual void AddTestRegistrations() {}

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }
  int EvalInt(const std::string& code) { return std::stoi(Eval(code)); }
  void Run(const std::string& code) { vm->DoString(code, "=(test)"); }

  // A view-model module `name` whose list `list` holds `count` records named "item <n>".
  void ListModel(const std::string& name, int count) {
    modules[name] =
        "local morvel = require 'morvel'\n"
        "local items = {}\n"
        "for n = 1, " +
        std::to_string(count) +
        " do items[n] = morvel.observable { name = 'item ' .. n } end\n"
        "local vm = morvel.observable { list = morvel.list(items), bought = {} }\n"
        "function vm:buy(args) self.bought[#self.bought + 1] = table.concat(args, ' ') end\n"
        "return vm\n";
  }

  // An item template `width` x `height` with a name label bound to "name" and, optionally, a buy
  // button bound to "buy" whose data is {"i", "buy"}.
  static std::shared_ptr<engine::ObjectTemplate> ItemTemplate(float width, float height,
                                                              bool button = false) {
    std::string components = R"({"type": "NameLabel", "fields": {"BindTo": "name"}})";
    if (button) components += R"(, {"type": "BuyButton", "fields": {"BindTo": "buy", "data": ["i", "buy"]}})";
    const std::string doc = R"({"name": "Row", "rectTransform": {"sizeDelta": [)" + std::to_string(width) +
                            ", " + std::to_string(height) + R"(]}, "components": [)" + components + "]}";
    return std::make_shared<engine::ObjectTemplate>(nlohmann::ordered_json::parse(doc));
  }

  struct ScrollView {
    std::shared_ptr<engine::ScrollRect> scroll;
    std::shared_ptr<engine::RectTransform> content;
  };
  // A vertical scroll view `height` high: view > viewport > content, the content's top edge at the
  // viewport's top (anchored y 0 is the top of the list; a larger y scrolls down).
  ScrollView MakeScrollView(float height) {
    auto canvas = MakeCanvas();
    auto view = MakeImage("View", canvas, 100, 50, 400, height)->gameObject();
    auto scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);
    scroll->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    auto viewport = Stretch("Viewport", view);
    auto content = Rect(engine::GameObject::CreateWithRectTransform("Content", viewport->transform()));
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta({0, 0});
    content->SetAnchoredPosition({0, 0});
    content->gameObject()->AddComponent<engine::Image>();  // a raycast target, so drags start on the content
    scroll->SetViewport(Rect(viewport));
    scroll->SetContent(content);
    return {scroll, content};
  }

  // Scrolls the content to anchored y and lets a frame pass (the view reports the move late in it).
  void ScrollTo(const ScrollView& view, float y) {
    view.content->SetAnchoredPosition({view.content->anchoredPosition().x, y});
    Frame(step);
  }

  std::shared_ptr<lua::Vm> vm;
  std::map<std::string, std::string> modules;
};
