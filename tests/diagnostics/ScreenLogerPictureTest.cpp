// The on-screen console drawn by the GPU renderer with a few captured lines, collapse off and on,
// against its reference pictures under tests/fixtures/golden/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GoldenImage.h"
#include "diagnostics/ScreenLoger.h"
#include "engine/core/Log.h"
#include "engine/imgui/GuiFixture.h"
#include "engine/render/FrameRenderer.h"

using engine::Debug;
using engine::GUIDrawCommand;
using engine::LogType;
using engine::Vector2;

namespace {

// Draws the console with a fixed set of log lines through the GPU renderer and compares the pixels
// with stored pictures, once with every line and once collapsed. Input is simulated frame by
// frame: the toggle key opens the window, and a click located from the previous frame's draw
// commands turns collapse on. The log callback and terminal output are process-wide, so the
// fixture saves and restores them.
class ScreenLogerPictureTest : public GuiTest {
 protected:
  static constexpr int WIDTH = 480;
  static constexpr int SCREEN_HEIGHT = 360;

  void SetUp() override {
    GuiTest::SetUp();
    ScreenLoger::RegisterType();
    previous = Debug::SetLogCallback(nullptr);
    Debug::SetTerminalSink(false);
    renderer = std::make_unique<engine::FrameRenderer>(WIDTH, SCREEN_HEIGHT,
                                                       SHELL_SOURCE_DIR "/engine/render/shaders");
  }
  // The renderer goes before the engine state that the base class takes down.
  void TearDown() override {
    renderer.reset();
    GuiTest::TearDown();
    Debug::SetTerminalSink(true);
    Debug::SetLogCallback(previous);
  }

  // Frame() produces the GUI's draw commands, which RenderFrame() then turns into the pixels read
  // back.
  engine::RgbaImage Draw() {
    Frame();
    renderer->RenderFrame();
    return renderer->ReadPixels();
  }

  // A press and release at the centre of the text the last frame drew (GUI coordinates, y down).
  void ClickOn(const std::string& text) {
    for (const auto& c : Commands(GUIDrawCommand::Kind::Text)) {
      if (c.text != text) continue;
      // Mouse input counts y from the bottom, the GUI from the top. With a height of 360, a text
      // at y 100 that is 20 high has its centre at 110, so the mouse goes to 250.
      const Vector2 at{c.rect.x + c.rect.width / 2, SCREEN_HEIGHT - (c.rect.y + c.rect.height / 2)};
      engine::InputSimulator::MoveMouse(at);
      engine::InputSimulator::MouseDown(0, at);
      engine::InputSimulator::MouseUp(0, at);
      Frame();
      return;
    }
    ADD_FAILURE() << "nothing drew '" << text << "'";
  }

  std::unique_ptr<engine::FrameRenderer> renderer;
  engine::Debug::Callback previous;
};

TEST_F(ScreenLogerPictureTest, TheWindowWithCapturedLinesMatchesItsReferencePictures) {
  // Without a usable headless renderer the test is skipped with the reason, not failed.
  if (auto why = engine::FrameRenderer::HeadlessUnavailable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    bool collapse;
  };
  for (const Case& c : {Case{"console_lines", false}, Case{"console_collapsed", true}}) {
    SCOPED_TRACE(c.name);
    auto go = engine::GameObject::Create("Console");
    auto console = go->AddComponent<ScreenLoger>();
    // Press and release fall in separate frames, so the window has opened and been drawn before
    // anything is clicked.
    engine::InputSimulator::KeyDown(console->toggleKey);
    Frame();
    engine::InputSimulator::KeyUp(console->toggleKey);
    Frame();
    ASSERT_TRUE(console->visible());
    if (c.collapse) {
      ClickOn("Collapse");
      ASSERT_TRUE(console->collapse());
    }
    // The two "slow frame" warnings are neighbours and collapse into one row; the two "login ok"
    // lines are apart and both stay. That makes five rows uncollapsed and four collapsed.
    Debug::Log("login ok");
    Debug::LogWarning("slow frame");
    Debug::LogWarning("slow frame");
    Debug::LogError("asset missing");
    Debug::Log("login ok");
    EXPECT_TRUE(golden::MatchesGolden(Draw(), c.name, {8, 0.004}));
    // The frame after the destruction lets the old console go before the next case creates its
    // own, so the second picture shows one window.
    engine::GameObject::Destroy(go);
    Frame();
  }
}

}  // namespace
