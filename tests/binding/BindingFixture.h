// A Lua machine with the engine and binding bindings and a few probe adapters, the binding module
// from the demo content (or a stand-in module that records what the host asks of it), and scene
// objects for views.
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
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "lua/Binding.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace probes {

// Shows text (a data consumer).
class TextAdapter : public Morvel::AdapterBaseT<engine::GameObject>,
                    public Morvel::DataConsumerT<std::string> {
 public:
  std::vector<std::string> shown;
  void SetValue(std::string value) override { shown.push_back(std::move(value)); }
};

// An input field: shows text and reports edits (consumer and producer).
class InputAdapter : public Morvel::AdapterBase,
                     public Morvel::DataConsumerT<std::string>,
                     public Morvel::DataProducerT<std::string> {
 public:
  std::vector<std::string> shown;
  std::function<void(std::string)> onValueChange;
  void SetValue(std::string value) override { shown.push_back(std::move(value)); }
  const std::function<void(std::string)>& OnValueChange() const override { return onValueChange; }
  void SetOnValueChange(std::function<void(std::string)> cb) override { onValueChange = std::move(cb); }
  void Type(const std::string& text) {
    if (onValueChange) onValueChange(text);
  }
};

// A list: reads only the length of what it is shown.
class ListAdapter : public Morvel::AdapterBase, public Morvel::DataConsumerT<std::vector<int64_t>> {
 public:
  std::vector<size_t> lengths;
  void SetValue(std::vector<int64_t> value) override { lengths.push_back(value.size()); }
};

// A button: raises its event with a string (an emitter).
class ButtonAdapter : public Morvel::AdapterBase, public Morvel::EventEmitter {
 public:
  std::function<void(std::string)> onAction;
  void Click(const std::string& data) {
    if (onAction) onAction(data);
  }
};

inline void RegisterProbesLua(lua_State* L) {
  lua::Class<TextAdapter>(L, "Test.TextAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const TextAdapter& a) { return a.shown.empty() ? std::string() : a.shown.back(); },
          [](TextAdapter& a, std::string v) { a.SetValue(std::move(v)); });
  lua::Class<InputAdapter>(L, "Test.InputAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const InputAdapter& a) { return a.shown.empty() ? std::string() : a.shown.back(); },
          [](InputAdapter& a, std::string v) { a.SetValue(std::move(v)); })
      .Property(
          "OnValueChange", [](const InputAdapter& a) { return a.onValueChange; },
          [](InputAdapter& a, std::function<void(std::string)> cb) { a.SetOnValueChange(std::move(cb)); });
  lua::Class<ListAdapter>(L, "Test.ListAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "Value", [](const ListAdapter& a) { return static_cast<int64_t>(a.lengths.size()); },
          [](ListAdapter& a, std::vector<int64_t> v) { a.SetValue(std::move(v)); });
  lua::Class<ButtonAdapter>(L, "Test.ButtonAdapter")
      .Base<Morvel::AdapterBase>()
      .Property(
          "OnAction", [](const ButtonAdapter& a) { return a.onAction; },
          [](ButtonAdapter& a, std::function<void(std::string)> cb) { a.onAction = std::move(cb); });
}

}  // namespace probes

class BindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::MainThread::Adopt();
    testsupport::AddEngineCoreLua();
    lua::Vm::AddRegistration(&RegisterBindingLua);
    lua::Vm::AddRegistration(&probes::RegisterProbesLua);
    vm = std::make_shared<lua::Vm>();
    vm->AddLoader("test modules", [this](std::string& name) -> std::optional<std::string> {
      if (auto it = modules.find(name); it != modules.end()) return it->second;
      if (name == "morvel" && useRealModule)
        return ReadFile(std::string(SHELL_SOURCE_DIR) + "/content/demo/scripts/lua/morvel.lua");
      return std::nullopt;
    });
    lua::Vm::Process() = vm;  // the global host's place for its machine
  }
  void TearDown() override {
    ContextManager::ResetForTests();
    lua::Vm::Process().reset();
    vm.reset();
    EngineTest::TearDown();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs `code` and gives its first result as text (tostring).
  std::string Eval(const std::string& code) { return testsupport::EvalText(*vm, code); }

  // Sets the Lua global `name` to a host object.
  template <typename T>
  void SetGlobal(const std::string& name, const std::shared_ptr<T>& object) {
    lua_State* L = vm->State();
    lua::Stack<std::shared_ptr<T>>::Push(L, object);
    lua_setglobal(L, name.c_str());
  }

  void SetGlobalValue(const std::string& name, const lua::Value& value) {
    lua_State* L = vm->State();
    value.Push(L);
    lua_setglobal(L, name.c_str());
  }

  std::shared_ptr<lua::Vm> vm;
  std::map<std::string, std::string> modules;
  bool useRealModule = true;
};
