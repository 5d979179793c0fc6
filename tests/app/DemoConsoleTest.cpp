// The demo's start-up scene as the shell loads it: its console captures the demo's log from the first
// frame, and its key and a shake bring the window up over the start-up screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Modules.h"
#include "diagnostics/ScreenLoger.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/imgui/GUIPass.h"
#include "engine/ui/Input.h"

namespace {

class DemoConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Settings::Clear();
    engine::Time::SetClock(clock);
    engine::Time::Reset();
    engine::Screen::SetResolution(1280, 720);
    engine::Input::Reset();
    engine::GUIPass::Reset();
    engine::Debug::SetTerminalSink(false);
    data = std::filesystem::temp_directory_path() /
           ("demo-console-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(data);
    engine::Application::SetPersistentDataPath(data.string());
    std::ifstream settings(std::string(SHELL_SOURCE_DIR) + "/content/demo/settings.json");
    std::stringstream json;
    json << settings.rdbuf();
    ASSERT_TRUE(engine::Settings::MergeJson(json.str()));
    // No patch server: the updater logs that it cannot reach one and keeps trying.
    engine::Settings::Set("patchServer", "");
    gameshell::RegisterModules();
    engine::SceneManager::SetSceneSource([](const std::string& name) -> std::shared_ptr<engine::SceneAsset> {
      std::ifstream in(std::string(SHELL_SOURCE_DIR) + "/content/demo/scenes/" + name + ".scene.json");
      if (!in) return nullptr;
      std::stringstream text;
      text << in.rdbuf();
      return std::make_shared<engine::SceneAsset>(nlohmann::ordered_json::parse(text.str()));
    });
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    engine::SceneManager::SetSceneSource(nullptr);
    engine::Settings::Clear();
    engine::Input::Reset();
    engine::GUIPass::Reset();
    engine::Debug::SetTerminalSink(true);
    std::filesystem::remove_all(data);
  }
  void Frame() {
    clock->Advance(1.0 / 30);
    engine::Engine::RunFrame();
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& c : engine::GUIPass::drawCommands()) {
      if (c.kind == engine::GUIDrawCommand::Kind::Text && c.window == ScreenLoger::WINDOW_ID &&
          c.fontSize == ScreenLoger::FONT_SIZE)
        out.push_back(c.text);
    }
    return out;
  }

  std::filesystem::path data;
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
};

TEST_F(DemoConsole, TheStartupScenesConsoleShowsTheDemosLogByKeyAndByShake) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Startup"));
  auto console = engine::GameObject::Find("Console")->GetComponent<ScreenLoger>();
  ASSERT_TRUE(console);
  for (int i = 0; i < 3; ++i)
    Frame();
  // The updater's first steps, logged as the scene came up, are there; the window is not yet.
  ASSERT_FALSE(console->logs().empty());
  EXPECT_EQ(console->logs().front().message,
            "Updater: no newer stored patch list; package version 1.0.0 in use");
  EXPECT_FALSE(console->visible());
  EXPECT_TRUE(Shown().empty());

  engine::InputSimulator::KeyDown(engine::KeyCode::F1);
  Frame();
  engine::InputSimulator::KeyUp(engine::KeyCode::F1);
  Frame();
  ASSERT_TRUE(console->visible());
  auto shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), console->logs().front().message);

  engine::InputSimulator::KeyDown(engine::KeyCode::F1);
  Frame();
  EXPECT_FALSE(console->visible());
  // A shake brings it back, over the scene "Main" too: the console survives the load.
  engine::SceneManager::LoadScene("Main");
  engine::InputSimulator::SetAcceleration(engine::Vector3(0, 2.5f, -1));
  Frame();
  EXPECT_TRUE(console->visible());
  EXPECT_FALSE(console->gameObject()->scene().name() == "Startup");
}

}  // namespace
