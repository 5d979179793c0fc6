// The desktop window under a virtual display: a real click through the X server at a button's
// place on the screen reaches the button (and one 60 pixels above it does not), the window shows the
// frame, its wheel, key and text events become the engine's input, a resize by the X server resizes
// the engine's screen, and closing it ends its events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// One virtual display for the suite (video stays up for the process once started, so the server
// must outlive every window), and a fresh window of WIDTH x HEIGHT on it for each.
class DesktopWindowTest : public UiTest {
 protected:
  static constexpr int WIDTH = 400, HEIGHT = 300;

  static void SetUpTestSuite() {
    display = std::make_unique<VirtualDisplay>();
    if (display->name().empty()) return;
    const char* previous = std::getenv("DISPLAY");
    kept = previous ? std::make_unique<std::string>(previous) : nullptr;
    ::setenv("DISPLAY", display->name().c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (!display->name().empty()) kept ? ::setenv("DISPLAY", kept->c_str(), 1) : ::unsetenv("DISPLAY");
    kept.reset();
    display.reset();
  }
  void SetUp() override {
    if (display->name().empty()) GTEST_SKIP() << "no virtual display (Xvfb) starts here";
    UiTest::SetUp();
    std::string why;
    window = DesktopWindow::Open("gameshell test", WIDTH, HEIGHT, &why);
    ASSERT_TRUE(window) << "no window on the virtual display: " << why;
  }
  void TearDown() override {
    window.reset();
    UiTest::TearDown();
  }

  // The window's events, then a frame that sees them.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents();
      Frame();
    }
  }
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  static inline std::unique_ptr<VirtualDisplay> display;
  static inline std::unique_ptr<std::string> kept;
  std::unique_ptr<DesktopWindow> window;
};

TEST_F(DesktopWindowTest, AClickAtAButtonsPlaceOnTheScreenReachesItsClickEvent) {
  XTestInput input(display->name());
  ASSERT_TRUE(input.ready()) << "the X test extension is not available on " << display->name();
  std::string why;
  window.reset();
  window = DesktopWindow::Open("gameshell test", 200, 150, &why);
  ASSERT_TRUE(window) << "no window on the virtual display: " << why;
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
}

// The window's rows count down from its top, the screen's up from its bottom: a click that missed the
// flip would land the one at row 120 on the button (screen y 100..140) and the one on the button miss.
TEST_F(DesktopWindowTest, ARealClickSixtyPixelsAboveTheButtonMissesIt) {
  XTestInput input(display->name());
  ASSERT_TRUE(input.ready()) << "the X test extension is not available on " << display->name();
  auto canvas = MakeCanvas();
  auto button = MakeButton("ok", canvas, 100, 100, 100, 40);
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Frames();
  window->Present();
  int left = 0, top = 0;
  window->Position(left, top);
  input.Click(left + 150, top + 120);           // 60 pixels above the button's middle
  input.Click(left + 150, top + HEIGHT - 120);  // the button's middle
  for (int i = 0; i < 200 && clicks == 0; ++i)
    Frames();
  // The click above came first: by the time the one on the button is seen, it has been too.
  Frames(10);
  EXPECT_EQ(clicks, 1);
}

// Events as the window system delivers them, and what a component of the following frame reads.
TEST_F(DesktopWindowTest, WheelKeysTextAndMotionBecomeTheEnginesInput) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::function<void()> check;
  };
  auto key = [](Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
  };
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
  };
  auto wheel = [](float x, float y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    return e;
  };
  auto motion = [](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  };
  const std::vector<Case> cases = {
      {"the wheel away from the user scrolls up",
       {wheel(0, 1, SDL_MOUSEWHEEL_NORMAL)},
       [] { EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1)); }},
      {"a flipped wheel (natural scrolling) is turned back, fractions kept",
       {wheel(0.5f, 2, SDL_MOUSEWHEEL_FLIPPED)},
       [] { EXPECT_EQ(Input::mouseScrollDelta(), Vector2(-0.5f, -2)); }},
      {"shift+a is the A key once and the text \"A\", not \"aA\"",
       {key(SDL_KEYDOWN, SDLK_a), text("A")},
       [] {
         EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
         EXPECT_EQ(Input::inputString(), "A");
       }},
      {"a digit and space type only through their text",
       {key(SDL_KEYDOWN, SDLK_1), key(SDL_KEYDOWN, SDLK_SPACE), text("1"), text(" ")},
       [] {
         EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
         EXPECT_EQ(Input::inputString(), "1 ");
       }},
      {"text beyond the keys' own characters",
       {text("é"), text("中文")},
       [] { EXPECT_EQ(Input::inputString(), "é中文"); }},
      {"backspace types a deletion, and one more per repeat",
       {key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE, true)},
       [] {
         EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
         EXPECT_EQ(Input::inputString(), "\b\b");
       }},
      {"return and the keypad's enter end a line",
       {key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYDOWN, SDLK_KP_ENTER)},
       [] { EXPECT_EQ(Input::inputString(), "\n\n"); }},
      {"the back key is Escape",
       {key(SDL_KEYDOWN, SDLK_AC_BACK)},
       [] { EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)); }},
      {"a held key is one press",
       {key(SDL_KEYDOWN, SDLK_x, true)},
       [] {
         EXPECT_FALSE(Input::GetKeyDown(KeyCode::X));
         EXPECT_EQ(Input::inputString(), "");
       }},
      {"the pointer is at its pixel's centre, rows from the bottom",
       {motion(60, 80)},
       [] { EXPECT_EQ(Input::mousePosition(), Vector3(60.5f, HEIGHT - 80.5f, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    for (const auto& e : c.events)
      Push(e);
    Frames();
    c.check();
  }
}

TEST_F(DesktopWindowTest, AResizeByTheXServerResizesTheEnginesScreenAndItsCanvases) {
  auto canvas = MakeCanvas();
  Frames();
  ASSERT_EQ(Screen::width(), WIDTH);
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 500, 350);
  // The server answers with a configure event; wait for events, not for time to pass (the timeout
  // only bounds a server that never answers).
  while (window->width() != 500 && SDL_WaitEventTimeout(nullptr, 5000) == 1)
    window->PumpEvents();
  ASSERT_EQ(window->width(), 500) << "no resize event from the X server";
  EXPECT_EQ(window->height(), 350);
  EXPECT_EQ(Screen::width(), 500);
  EXPECT_EQ(Screen::height(), 350);
  Frame();
  auto rect = std::dynamic_pointer_cast<RectTransform>(canvas->transform())->rect();
  EXPECT_EQ(rect.width, 500);
  EXPECT_EQ(rect.height, 350) << "the overlay canvas covers the new screen";
}

TEST_F(DesktopWindowTest, ClosingTheWindowOrQuittingEndsItsEvents) {
  for (Uint32 type : {static_cast<Uint32>(SDL_WINDOWEVENT), static_cast<Uint32>(SDL_QUIT)}) {
    SCOPED_TRACE(type == SDL_QUIT ? "quit" : "window closed");
    window.reset();
    std::string why;
    window = DesktopWindow::Open("gameshell test", WIDTH, HEIGHT, &why);
    ASSERT_TRUE(window) << why;
    EXPECT_TRUE(window->PumpEvents());
    SDL_Event e{};
    e.type = type;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_FALSE(window->PumpEvents()) << "a closed window stays closed";
  }
}
