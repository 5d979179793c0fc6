// A fresh engine with an 800x600 screen and the GUI pass installed, a behaviour whose OnGUI runs a
// test's function, and the synthetic pointer in GUI coordinates (from the top-left, y down).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/imgui/GUIDrawCommand.h"
#include "engine/imgui/GUIPass.h"
#include "engine/imgui/ImguiComponents.h"
#include "engine/ui/Input.h"

class OnGuiScript : public engine::Behaviour {
 public:
  std::function<void()> onGUI;
  void OnGUI() override {
    if (onGUI) onGUI();
  }
};

class GuiTest : public EngineTest {
 protected:
  static constexpr float HEIGHT = 600;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetResolution(800, static_cast<int>(HEIGHT));
    engine::Input::Reset();
    engine::GUIPass::Reset();
    engine::RegisterImguiComponents();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Input::Reset();
    engine::GUIPass::Reset();
  }

  // A behaviour running `fn` in OnGUI from the next frame on.
  std::shared_ptr<OnGuiScript> OnGui(std::function<void()> fn, const std::string& name = "Gui") {
    auto go = engine::GameObject::Create(name);
    auto script = go->AddComponent<OnGuiScript>();
    script->onGUI = std::move(fn);
    return script;
  }

  static engine::Vector2 ToInput(float x, float y) { return {x, HEIGHT - y}; }
  static void Press(float x, float y) { engine::InputSimulator::MouseDown(0, ToInput(x, y)); }
  static void Move(float x, float y) { engine::InputSimulator::MoveMouse(ToInput(x, y)); }
  static void Release(float x, float y) { engine::InputSimulator::MouseUp(0, ToInput(x, y)); }

  static std::vector<engine::GUIDrawCommand> Commands(engine::GUIDrawCommand::Kind kind) {
    std::vector<engine::GUIDrawCommand> out;
    for (const auto& c : engine::GUIPass::drawCommands()) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& c : Commands(engine::GUIDrawCommand::Kind::Text))
      out.push_back(c.text);
    return out;
  }
};
