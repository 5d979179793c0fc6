// The X server's test extension, which moves the pointer and presses its buttons as a person would.
// Apart from the tests that use it, so that Xlib's macros stay out of the engine's headers.
#pragma once

#include <string>

class XTestInput {
 public:
  explicit XTestInput(const std::string& display);
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  bool ready() const;
  // A left click at a desktop pixel, processed by the server when this returns.
  void Click(int x, int y);

 private:
  void* library_ = nullptr;
  void* display_ = nullptr;
  void* motion_ = nullptr;
  void* button_ = nullptr;
};
