// An OpenGL ES 3.0 context and the framebuffer the frame is drawn into. Headless runs start it
// through EGL's surfaceless platform, with no display server: the frame goes into an offscreen
// colour and depth-stencil target of the screen's size, read back for screenshots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GLContext {
 public:
  // A context drawing into a `width` x `height` offscreen target, current on this thread; null with
  // `why` set when no driver starts.
  static std::unique_ptr<GLContext> CreateHeadless(int width, int height, std::string* why);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Reallocates the offscreen target (its content is lost).
  void Resize(int width, int height);
  // Makes the offscreen target the one drawn into.
  void BindTarget() const;
  // Makes the context current on the calling thread, or lets go of it there, so a context made on a
  // worker can be handed to the thread that draws.
  bool MakeCurrent() const;
  static void ReleaseCurrent();
  // The target's pixels, RGBA, rows top to bottom.
  std::vector<uint8_t> ReadPixels() const;
  // The current context's framebuffer `framebuffer` (0: its window's), RGBA, rows top to bottom.
  static std::vector<uint8_t> ReadFramebuffer(unsigned framebuffer, int width, int height);
  // Makes the current context's window the target drawn into.
  static void BindDefaultTarget(int width, int height);
  // The driver, as GL names it ("llvmpipe (...)").
  const std::string& rendererName() const { return rendererName_; }

 private:
  GLContext() = default;
  void AllocateTarget();
  void ReleaseTarget();

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depthStencil_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string rendererName_;
};

}  // namespace engine
