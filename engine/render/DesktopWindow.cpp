// DesktopWindow: SDL2 video and events, mapped onto the engine's synthetic input. SDL and the
// display and sound libraries it needs are loaded when the first window opens, not at the start of
// every process: a shell that draws no window (a player's boot, a test, a tool) does not pay for
// linking them.
#include "engine/render/DesktopWindow.h"

#include <SDL.h>
#include <dlfcn.h>

#include "engine/core/Application.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {

// A key of the window's keyboard as the engine's key. Printable keys (letters, digits, space) type
// nothing themselves: their characters arrive as text events, with shift and the layout applied.
struct Key {
  KeyCode code = KeyCode::None;
  bool typesItself = true;
};

Key KeyOf(SDL_Keycode key) {
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
    return {static_cast<KeyCode>(key), false};
  }
  switch (key) {
    case SDLK_SPACE:
      return {KeyCode::Space, false};
    case SDLK_BACKSPACE:
      return {KeyCode::Backspace};
    case SDLK_TAB:
      return {KeyCode::Tab};
    case SDLK_RETURN:
      return {KeyCode::Return};
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return {KeyCode::Escape};
    case SDLK_DELETE:
      return {KeyCode::Delete};
    case SDLK_KP_ENTER:
      return {KeyCode::KeypadEnter};
    case SDLK_UP:
      return {KeyCode::UpArrow};
    case SDLK_DOWN:
      return {KeyCode::DownArrow};
    case SDLK_RIGHT:
      return {KeyCode::RightArrow};
    case SDLK_LEFT:
      return {KeyCode::LeftArrow};
    case SDLK_F1:
      return {KeyCode::F1};
    default:
      return {};
  }
}

// The SDL functions the window calls, each with its declared type.
#define SHELL_SDL_FUNCTIONS(X) \
  X(SDL_CreateWindow)          \
  X(SDL_DestroyWindow)         \
  X(SDL_GL_CreateContext)      \
  X(SDL_GL_DeleteContext)      \
  X(SDL_GL_GetDrawableSize)    \
  X(SDL_GL_LoadLibrary)        \
  X(SDL_GL_MakeCurrent)        \
  X(SDL_GL_SetAttribute)       \
  X(SDL_GL_SetSwapInterval)    \
  X(SDL_GL_SwapWindow)         \
  X(SDL_GetError)              \
  X(SDL_GetWindowPosition)     \
  X(SDL_GetWindowSize)         \
  X(SDL_InitSubSystem)         \
  X(SDL_PollEvent)             \
  X(SDL_SetHint)               \
  X(SDL_StartTextInput)        \
  X(SDL_StopTextInput)

struct Sdl {
#define SHELL_SDL_MEMBER(name) decltype(&::name) name = nullptr;
  SHELL_SDL_FUNCTIONS(SHELL_SDL_MEMBER)
#undef SHELL_SDL_MEMBER
};

// SDL, loaded once for the process (it stays loaded, as its video does); null with `why` set when
// the library or one of its functions is missing.
const Sdl* LoadSdl(std::string* why) {
  static const Sdl* sdl = nullptr;
  static std::string problem;
  if (sdl || !problem.empty()) {
    if (!sdl && why) *why = problem;
    return sdl;
  }
  void* library = dlopen(SHELL_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    problem = std::string("cannot load SDL (") + dlerror() + ")";
    if (why) *why = problem;
    return nullptr;
  }
  auto* loaded = new Sdl();
  bool complete = true;
#define SHELL_SDL_RESOLVE(name)                                              \
  loaded->name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!loaded->name && complete) {                                           \
    complete = false;                                                        \
    problem = std::string("SDL (" SHELL_SDL_LIBRARY ") lacks " #name);       \
  }
  SHELL_SDL_FUNCTIONS(SHELL_SDL_RESOLVE)
#undef SHELL_SDL_RESOLVE
  if (!complete) {
    delete loaded;
    if (why) *why = problem;
    return nullptr;
  }
  sdl = loaded;
  return sdl;
}

int ButtonOf(uint8_t sdlButton) {
  return sdlButton == SDL_BUTTON_LEFT ? 0 : sdlButton == SDL_BUTTON_RIGHT ? 1 : 2;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int width, int height,
                                                   std::string* why) {
  const Sdl* sdl = LoadSdl(why);
  if (!sdl) return nullptr;
  auto fail = [why, sdl](const std::string& step) -> std::unique_ptr<DesktopWindow> {
    if (why) *why = step + ": " + sdl->SDL_GetError();
    return nullptr;
  };
  // GL ES through EGL on X11 as on the phone, rather than through GLX's ES profile.
  sdl->SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Video and the GL driver stay up for the process once started, as the headless display does:
  // a window closed and opened again reuses them, and the driver is not unloaded under the memory
  // it keeps for itself.
  static bool started = false;
  if (!started) {
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL cannot start its video");
    if (sdl->SDL_GL_LoadLibrary(nullptr) != 0) return fail("SDL cannot load the GL driver");
    started = true;
  }
  std::unique_ptr<DesktopWindow> w(new DesktopWindow());
  sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl->SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  sdl->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  auto* window =
      sdl->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return fail("SDL cannot open a window");
  w->window_ = window;
  SDL_GLContext context = sdl->SDL_GL_CreateContext(window);
  if (!context) return fail("SDL cannot make an OpenGL ES 3.0 context");
  w->context_ = context;
  sdl->SDL_GL_MakeCurrent(window, context);
  // Paced by the shell's loop; the swap does not wait for the display as well.
  sdl->SDL_GL_SetSwapInterval(0);
  sdl->SDL_GL_GetDrawableSize(window, &w->width_, &w->height_);
  // The engine's screen is the window's drawable from the start, as after every resize.
  Screen::SetResolution(w->width_, w->height_);
  sdl->SDL_StartTextInput();
  return w;
}

DesktopWindow::~DesktopWindow() {
  const Sdl* sdl = LoadSdl(nullptr);  // loaded by Open
  sdl->SDL_StopTextInput();
  if (context_) sdl->SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) sdl->SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void DesktopWindow::Position(int& x, int& y) const {
  const Sdl* sdl = LoadSdl(nullptr);  // loaded by Open
  sdl->SDL_GetWindowPosition(static_cast<SDL_Window*>(window_), &x, &y);
}

bool DesktopWindow::PumpEvents() {
  const Sdl* sdl = LoadSdl(nullptr);  // loaded by Open
  auto* window = static_cast<SDL_Window*>(window_);
  int windowW = 0, windowH = 0;
  sdl->SDL_GetWindowSize(window, &windowW, &windowH);
  // Window points to drawn pixels, y up from the bottom as the engine's input has it; a point is
  // taken at its pixel's centre, so the top row of the window is still on the screen.
  auto toScreen = [&](int x, int y) {
    float sx = windowW > 0 ? static_cast<float>(width_) / static_cast<float>(windowW) : 1;
    float sy = windowH > 0 ? static_cast<float>(height_) / static_cast<float>(windowH) : 1;
    return Vector2((static_cast<float>(x) + 0.5f) * sx,
                   static_cast<float>(height_) - (static_cast<float>(y) + 0.5f) * sy);
  };
  SDL_Event e;
  while (sdl->SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          sdl->SDL_GL_GetDrawableSize(window, &width_, &height_);
          sdl->SDL_GetWindowSize(window, &windowW, &windowH);
          Screen::SetResolution(width_, height_);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
        }
        break;
      case SDL_MOUSEMOTION:
        InputSimulator::MoveMouse(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        InputSimulator::MouseDown(ButtonOf(e.button.button), toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        InputSimulator::MouseUp(ButtonOf(e.button.button), toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        // A desktop set to natural scrolling reports the wheel flipped; the game wants the wheel's
        // own direction, away from the user as up.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputSimulator::Scroll(Vector2(sign * e.wheel.preciseX, sign * e.wheel.preciseY));
        break;
      }
      case SDL_KEYDOWN: {
        // A held key is one press to the game; only Backspace repeats, one more deletion for a text
        // field per repeat (repeated characters arrive as text events).
        if (e.key.repeat) {
          if (e.key.keysym.sym == SDLK_BACKSPACE) InputSimulator::TypeText("\b");
          break;
        }
        Key k = KeyOf(e.key.keysym.sym);
        if (k.code == KeyCode::None) break;
        if (k.typesItself) {
          InputSimulator::KeyDown(k.code);
        } else {
          InputSimulator::KeyDownUntyped(k.code);
        }
        break;
      }
      case SDL_KEYUP:
        if (Key k = KeyOf(e.key.keysym.sym); k.code != KeyCode::None) InputSimulator::KeyUp(k.code);
        break;
      case SDL_TEXTINPUT:
        InputSimulator::TypeText(e.text.text);
        break;
      default:
        break;
    }
  }
  return !closed_;
}

void DesktopWindow::Present() {
  const Sdl* sdl = LoadSdl(nullptr);  // loaded by Open
  sdl->SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace engine
