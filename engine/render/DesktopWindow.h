// A desktop window for a person at the machine: an SDL2 window with an OpenGL ES 3.0 context that
// the renderer draws into, and its mouse, wheel, keys and text typed turned into the engine's
// pointer and key input (Escape is the phone's back key). Resizing it resizes the engine's screen.
#pragma once

#include <memory>
#include <string>

namespace engine {

class DesktopWindow {
 public:
  // A resizable window of `width` x `height` with its context current on this thread, the engine's
  // screen set to its drawable; null with `why` set when no display or no GL ES driver is there.
  static std::unique_ptr<DesktopWindow> Open(const std::string& title, int width, int height,
                                             std::string* why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Hands the events that arrived to the engine's input; false once the window was closed.
  bool PumpEvents();
  // Shows the frame drawn into the window.
  void Present();
  // The size drawn into, in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // Where the window's top-left corner is on the desktop, in pixels.
  void Position(int& x, int& y) const;

 private:
  DesktopWindow() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0;
  int height_ = 0;
  bool closed_ = false;
};

}  // namespace engine
