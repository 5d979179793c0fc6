// XTestInput: the extension loaded at run time, as the machine has the library without its headers.
#include "XTestInput.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using Motion = int (*)(Display*, int, int, int, unsigned long);
using Button = int (*)(Display*, unsigned int, int, unsigned long);

}  // namespace

// A library or display that cannot be opened leaves its pointers null instead of throwing, so ask
// ready() before using the object.
XTestInput::XTestInput(const std::string& display) {
  library_ = ::dlopen("libXtst.so.6", RTLD_NOW);
  display_ = XOpenDisplay(display.c_str());
  if (library_) {
    motion_ = ::dlsym(library_, "XTestFakeMotionEvent");
    button_ = ::dlsym(library_, "XTestFakeButtonEvent");
  }
}

// The display goes first: closing it can run cleanup code that the extension registered, which
// must still be loaded.
XTestInput::~XTestInput() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
  if (library_) ::dlclose(library_);
}

bool XTestInput::ready() const {
  return display_ && motion_ && button_;
}

// Requires ready(), as the pointers are called unchecked. XSync waits until the server has handled
// press and release.
void XTestInput::Click(int x, int y) {
  auto* display = static_cast<Display*>(display_);
  auto motion = reinterpret_cast<Motion>(motion_);
  auto button = reinterpret_cast<Button>(button_);
  motion(display, 0, x, y, 0);
  button(display, 1, True, 0);
  button(display, 1, False, 0);
  XSync(display, False);
}
