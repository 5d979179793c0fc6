// The desktop window under a virtual display: a real click through the X server at a button's
// place on the screen reaches the button, and the window shows the frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "XTestInput.h"
#include "engine/render/DesktopWindow.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/UiFixture.h"

using namespace engine;

namespace {

// Xvfb on a display number it chooses itself; -displayfd reports the number once it accepts
// clients, so nothing waits on time.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Empty when no virtual display started.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace

class DesktopWindowTest : public UiTest {};

TEST_F(DesktopWindowTest, AClickAtAButtonsPlaceOnTheScreenReachesItsClickEvent) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no virtual display (Xvfb) starts here";
  XTestInput input(display.name());
  ASSERT_TRUE(input.ready()) << "the X test extension is not available on " << display.name();
  const char* previous = std::getenv("DISPLAY");
  const std::string kept = previous ? previous : "";
  ::setenv("DISPLAY", display.name().c_str(), 1);
  std::string why;
  auto window = DesktopWindow::Open("gameshell test", 200, 150, &why);
  if (!window) {
    previous ? ::setenv("DISPLAY", kept.c_str(), 1) : ::unsetenv("DISPLAY");
    FAIL() << "no window on the virtual display: " << why;
  }
  {
    FrameRenderer renderer(window->width(), window->height(), SHELL_SOURCE_DIR "/engine/render/shaders",
                           FrameRenderer::CurrentContext{});
    auto canvas = MakeCanvas();
    MakeImage("backdrop", canvas, 0, 0, 200, 150)->SetColor(Color(0.1f, 0.1f, 0.3f, 1));
    auto button = MakeButton("button", canvas, 50, 40, 60, 40);
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    auto frame = [&] {
      window->PumpEvents();
      Frame();
      renderer.RenderFrame();
    };
    frame();
    auto picture = renderer.ReadPixels();
    window->Present();
    // The button's centre, 80 pixels from the left and 60 from the bottom, seen from the desktop.
    auto at = [&](int x, int yFromBottom) {
      return picture.pixels[(static_cast<size_t>(picture.height - 1 - yFromBottom) * picture.width + x) * 4];
    };
    EXPECT_EQ(at(80, 60), 255) << "the white button";
    EXPECT_LT(at(20, 20), 40) << "the dark backdrop";
    int left = 0, top = 0;
    window->Position(left, top);
    input.Click(left + 80, top + window->height() - 60);
    for (int i = 0; i < 200 && clicks == 0; ++i)
      frame();
    EXPECT_EQ(clicks, 1);
  }
  window.reset();
  previous ? ::setenv("DISPLAY", kept.c_str(), 1) : ::unsetenv("DISPLAY");
}
